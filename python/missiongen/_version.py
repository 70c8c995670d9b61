"""The module's version, the project's: written beside it at install."""

try:
    from ._installed import VERSION as __version__
except ImportError:  # a copy that is not installed, as the build tree's tests use
    __version__ = "0+uninstalled"
