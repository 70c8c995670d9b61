"""Installs the Python module missiongen for the interpreter that runs this
script, under an install prefix, with the dist-info that pip reads.

    python3 install_python.py --prefix P --libdir lib --version 1.0.0 \
        --module python/missiongen [--destdir D] [--site-dir DIR]

The folder is the one of the interpreter's own site folders that lies under
the prefix (/usr/local/lib/python3.X/dist-packages on Debian, the user site
for ~/.local), the nearest to the prefix when several do; a prefix where the
interpreter looks nowhere gets its posix_prefix scheme's folder, for
PYTHONPATH. --site-dir names the folder under the prefix instead. Everything
is written under DESTDIR when one is given, as a package build stages it.
"""

import argparse
import base64
import hashlib
import os
import shutil
import site
import sysconfig



def site_dir_for(prefix):
    prefix = os.path.normpath(prefix)
    candidates = []
    for folder in site.getsitepackages() + [site.getusersitepackages()]:
        folder = os.path.normpath(folder)
        if folder.startswith(prefix + os.sep):
            candidates.append(os.path.relpath(folder, prefix))
    if candidates:
        # The nearest: /usr's own folder rather than the one of /usr/local.
        return min(candidates, key=lambda folder: len(folder.split(os.sep)))
    folder = sysconfig.get_path("purelib", "posix_prefix", {"base": prefix, "platbase": prefix})
    return os.path.relpath(folder, prefix)


def record_line(root, path):
    with open(path, "rb") as file:
        data = file.read()
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{os.path.relpath(path, root)},sha256={digest},{len(data)}"


def install(arguments):
    relative = arguments.site_dir or site_dir_for(arguments.prefix)
    site_path = os.path.join(arguments.prefix, relative)
    root = (arguments.destdir.rstrip(os.sep) + site_path) if arguments.destdir else site_path
    module = os.path.join(root, "missiongen")
    info = os.path.join(root, f"missiongen-{arguments.version}.dist-info")
    for folder in (module, info):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    written = []
    for name in sorted(os.listdir(arguments.module)):
        if name.endswith(".py"):
            written.append(shutil.copyfile(os.path.join(arguments.module, name),
                                           os.path.join(module, name)))
    library = os.path.join(arguments.prefix, arguments.libdir,
                           f"libmissiongen.so.{arguments.version.split('.')[0]}")
    to_library = os.path.relpath(library, os.path.join(site_path, "missiongen"))
    texts = {
        os.path.join(module, "_installed.py"):
            "# Written at install: where the shared library lies, from this folder, and the\n"
            "# project's version.\n"
            f"LIBRARY = {to_library!r}\nVERSION = {arguments.version!r}\n",
        os.path.join(module, "py.typed"): "",
        os.path.join(info, "METADATA"):
            "Metadata-Version: 2.1\nName: missiongen\n"
            f"Version: {arguments.version}\n"
            "Summary: The mission generator as a library, through its C interface\n"
            "Requires-Python: >=3.8\n",
        os.path.join(info, "INSTALLER"): "cmake\n",
    }
    for path, text in texts.items():
        with open(path, "w") as file:
            file.write(text)
        written.append(path)
    record = os.path.join(info, "RECORD")
    lines = [record_line(root, path) for path in written]
    lines.append(f"{os.path.relpath(record, root)},,")
    with open(record, "w") as file:
        file.write("\n".join(lines) + "\n")
    written.append(record)
    for path in written:
        print(f"-- Installing: {path}")


def main():
    parser = argparse.ArgumentParser()
    for option in ("--prefix", "--libdir", "--version", "--module"):
        parser.add_argument(option, required=True)
    parser.add_argument("--destdir", default="")
    parser.add_argument("--site-dir", default="")
    install(parser.parse_args())


if __name__ == "__main__":
    main()
