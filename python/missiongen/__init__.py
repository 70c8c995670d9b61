"""The mission generator from Python.

    outcome, files = missiongen.run(missiongen.read_directory("world"), "ds", -1, 1)
    if outcome.exit_code == 0:  # a failed run leaves the previous missions.qvr
        mission = missiongen.decode_mission(files["missions.qvr"])

A run over a dict of files works on a copy in memory and touches no
directory; a run over a directory's path reads and writes that directory.
"""

import ctypes
import dataclasses
import os
from typing import Dict, Optional, Tuple, Union

from . import _native
from ._version import __version__

__all__ = ["Error", "Outcome", "Waypoint", "TargetSlot", "Element", "Site", "Mission",
           "run", "decode_mission", "read_directory"]


class Error(Exception):
    """A call the library refused; code is one of the MG_ERR_ codes of the C interface."""

    def __init__(self, code: int, message: str):
        super().__init__(message)
        self.code = code


def _check(status: int) -> None:
    if status != _native.OK:
        raise Error(status, _native.library.mg_last_error().decode(errors="replace"))


@dataclasses.dataclass(frozen=True)
class Outcome:
    """How a run ended, as the program would: exit code, console bytes, key wait,
    and the cause the program gives on standard error when an error of the
    operating system ended the run (empty otherwise)."""
    exit_code: int
    console: bytes
    key_wait: bool
    cause: str = ""


@dataclasses.dataclass(frozen=True)
class Waypoint:
    x: int  # coarse units
    y: int
    fine_x: int
    fine_y: int


@dataclasses.dataclass(frozen=True)
class TargetSlot:
    tag: int
    site_index: int
    base_index: int
    fine_x: int
    fine_y: int


@dataclasses.dataclass(frozen=True)
class Element:
    element_id: int
    rest: bytes


@dataclasses.dataclass(frozen=True)
class Site:
    stmp: int  # tile code on the world map
    group: int
    kind_bits: int
    elements: Tuple[Element, ...]
    aux_word: int
    offset_x: int
    offset_y: int
    cell: int  # y * 256 + x
    mark_bits: int
    tail: bytes


@dataclasses.dataclass(frozen=True)
class Mission:
    """The mission file "missions.qvr", field by field."""
    world_name_2: bytes
    group_row: bytes
    group: int  # 0 when group_row is no group's row
    world_name_3: bytes
    zero: int
    fixed_words: Tuple[int, ...]
    seed: int
    mode: int
    mission_number: int
    mission_count: int
    waypoints: Tuple[Waypoint, ...]  # takeoff base, primary, secondary, landing base
    target_slots: Tuple[TargetSlot, ...]  # primary, secondary, tertiary
    sites: Tuple[Site, ...]  # the site of each target slot


Files = Dict[str, bytes]


def read_directory(path: Union[str, os.PathLike]) -> Files:
    """The regular files of a directory, by name; a symbolic link is left out, as
    the generator refuses to read or write through one."""
    files = {}
    with os.scandir(path) as entries:
        for entry in entries:
            if entry.is_file(follow_symlinks=False):
                descriptor = os.open(entry.path, os.O_RDONLY | os.O_NOFOLLOW | os.O_CLOEXEC)
                with open(descriptor, "rb") as file:
                    files[entry.name] = file.read()
    return files


def _taken(pointer: ctypes.c_void_p, size: int) -> bytes:
    """The bytes a C function handed over, freed once copied."""
    try:
        return ctypes.string_at(pointer, size)
    finally:
        _native.library.mg_free(pointer)


class _FileSet:
    def __init__(self, directory=None):
        self.handle = ctypes.c_void_p()
        if directory is None:
            _check(_native.library.mg_files_new_memory(ctypes.byref(self.handle)))
        else:
            _check(_native.library.mg_files_new_directory(os.fsencode(directory),
                                                          ctypes.byref(self.handle)))

    def __enter__(self):
        return self

    def __exit__(self, *_):
        _native.library.mg_files_free(self.handle)

    def hold(self) -> None:
        _check(_native.library.mg_files_hold(self.handle))

    def let_go(self) -> None:
        _native.library.mg_files_let_go(self.handle)

    def write(self, name: str, content: bytes) -> None:
        content = bytes(content)
        _check(_native.library.mg_files_write(self.handle, os.fsencode(name), content,
                                              len(content)))

    def read(self, name: str) -> bytes:
        pointer, size = ctypes.c_void_p(), ctypes.c_size_t()
        _check(_native.library.mg_files_read(self.handle, os.fsencode(name),
                                             ctypes.byref(pointer), ctypes.byref(size)))
        return _taken(pointer, size.value)

    def names(self):
        pointer = ctypes.c_void_p()
        _check(_native.library.mg_files_names(self.handle, ctypes.byref(pointer)))
        names, offset = [], 0
        try:
            while True:
                name = ctypes.string_at(pointer.value + offset)
                if not name:
                    return names
                names.append(os.fsdecode(name))
                offset += len(name) + 1
        finally:
            _native.library.mg_free(pointer)

    def run(self, arguments) -> Outcome:
        argv = (ctypes.c_char_p * len(arguments))(*(os.fsencode(a) for a in arguments))
        handed = ctypes.POINTER(_native.Outcome)()
        _check(_native.library.mg_run_new(self.handle, len(arguments), argv, ctypes.byref(handed)))
        try:
            outcome = handed.contents
            console = ctypes.string_at(outcome.console, outcome.console_size)
            cause = ctypes.string_at(outcome.cause).decode(errors="replace")
            return Outcome(outcome.exit_code, console, bool(outcome.key_wait), cause)
        finally:
            _native.library.mg_outcome_free(handed)


def _text(value, what: str) -> str:
    """A name or argument as the C interface can pass it: a str without NUL,
    which would end it early there."""
    if not isinstance(value, str):
        raise TypeError(f"{what} must be a str, not {type(value).__name__}")
    if "\0" in value:
        raise ValueError(f"{what} holds a NUL character: {value!r}")
    return value


def _number(value, what: str, lowest: int, highest: int) -> str:
    """The command-line argument of a mode or seed: an int must lie in its
    range; a str is passed as it is, for the program to read as it reads its
    command line (where "-1" is seed 65535)."""
    if isinstance(value, str):
        return _text(value, what)
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} must be an int or a str, not {type(value).__name__}")
    if not lowest <= value <= highest:
        raise ValueError(f"{what} {value} is outside {lowest} to {highest}")
    return str(value)


def _checked_files(files: Files) -> Files:
    for name, content in files.items():
        _text(name, "a file name")
        if not isinstance(content, (bytes, bytearray, memoryview)):
            raise TypeError(f"the content of {name} must be bytes, not {type(content).__name__}")
    return files


def _checked_directory(directory) -> Union[str, bytes]:
    if not isinstance(directory, (str, bytes, os.PathLike)):
        raise TypeError("files_or_dir must be a dict of files or a directory's path, not "
                        + type(directory).__name__)
    path = os.fspath(directory)
    if ("\0" if isinstance(path, str) else b"\0") in path:
        raise ValueError(f"the directory's path holds a NUL character: {path!r}")
    return path


def run(files_or_dir: Union[Files, str, os.PathLike], world: str, mode: Union[int, str],
        seed: Union[int, str], campaign: Optional[str] = None) -> Tuple[Outcome, Files]:
    """One run of `missiongen world mode seed [campaign]`.

    files_or_dir is a dict of file names to bytes, which the run works on a
    copy of, or the path of a directory, which the run works in, holding its
    lock from the run to the reading of what it left. Returns the outcome and
    the files after the run (for a directory, its regular files).

    An int mode is -32768 to 32767 and an int seed 0 to 65535; a str is the
    command line's argument itself. Arguments the C interface cannot take
    (not a str, a NUL in a name, an int out of range) raise TypeError or
    ValueError before anything runs.
    """
    arguments = [_text(world, "the world name"), _number(mode, "the mode", -32768, 32767),
                 _number(seed, "the seed", 0, 65535)]
    if campaign is not None:
        arguments.append(_text(campaign, "the campaign name"))
    if isinstance(files_or_dir, dict):
        given = _checked_files(files_or_dir)
        with _FileSet() as files:
            for name, content in given.items():
                files.write(name, content)
            outcome = files.run(arguments)
            return outcome, {name: files.read(name) for name in files.names()}
    directory = _checked_directory(files_or_dir)
    with _FileSet(directory) as files:
        files.hold()
        try:
            return files.run(arguments), read_directory(directory)
        finally:
            files.let_go()


def _site(site: _native.Site) -> Site:
    elements = tuple(Element(e.element_id, bytes(e.rest)) for e in site.elements)
    return Site(site.stmp, site.group, site.kind_bits, elements, site.aux_word, site.offset_x,
                site.offset_y, site.cell, site.mark_bits, bytes(site.tail))


def _raw(structure: ctypes.Structure, field: str, size: int) -> bytes:
    """The first bytes of a character field as they are, zeros included."""
    offset = getattr(type(structure), field).offset
    return ctypes.string_at(ctypes.addressof(structure) + offset, size)


def decode_mission(content: bytes) -> Mission:
    """The mission that the bytes of a mission file describe; Error when they are not one."""
    content = bytes(content)
    decoded = _native.Mission()
    _check(_native.library.mg_decode_mission(content, len(content), ctypes.byref(decoded)))
    return Mission(
        world_name_2=_raw(decoded, "world_name_2", 2),
        group_row=bytes(decoded.group_row),
        group=decoded.group,
        world_name_3=_raw(decoded, "world_name_3", 3),
        zero=decoded.zero,
        fixed_words=tuple(decoded.fixed_words),
        seed=decoded.seed,
        mode=decoded.mode,
        mission_number=decoded.mission_number,
        mission_count=decoded.mission_count,
        waypoints=tuple(Waypoint(w.x, w.y, w.fine_x, w.fine_y) for w in decoded.waypoints),
        target_slots=tuple(TargetSlot(s.tag, s.site_index, s.base_index, s.fine_x, s.fine_y)
                           for s in decoded.target_slots),
        sites=tuple(_site(site) for site in decoded.sites))
