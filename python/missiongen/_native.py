"""The C interface of libmissiongen (missiongen/missiongen_c.h), through ctypes."""

import ctypes
import os


def _library_path():
    # MISSIONGEN_LIBRARY names a library to use in place of the installed
    # one, as the tests in the build tree do.
    chosen = os.environ.get("MISSIONGEN_LIBRARY")
    if chosen:
        return chosen
    try:
        from . import _installed
    except ImportError:
        raise ImportError(
            "missiongen: this copy of the module is not installed; set MISSIONGEN_LIBRARY "
            "to the path of libmissiongen.so") from None
    return os.path.join(os.path.dirname(os.path.abspath(__file__)), _installed.LIBRARY)


OK = 0
ERR_ARGUMENT = 1
ERR_NOT_FOUND = 2
ERR_IO = 3
ERR_FORMAT = 4
ERR_MEMORY = 5


class Waypoint(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int16), ("y", ctypes.c_int16),
                ("fine_x", ctypes.c_int32), ("fine_y", ctypes.c_int32)]


class TargetSlot(ctypes.Structure):
    _fields_ = [("tag", ctypes.c_int16), ("site_index", ctypes.c_int16),
                ("base_index", ctypes.c_int16), ("fine_x", ctypes.c_int32),
                ("fine_y", ctypes.c_int32)]


class Element(ctypes.Structure):
    _fields_ = [("element_id", ctypes.c_int16), ("rest", ctypes.c_uint8 * 6)]


class Site(ctypes.Structure):
    _fields_ = [("stmp", ctypes.c_uint8), ("group", ctypes.c_uint8),
                ("kind_bits", ctypes.c_uint16), ("elements", Element * 10),
                ("aux_word", ctypes.c_int16), ("offset_x", ctypes.c_int16),
                ("offset_y", ctypes.c_int16), ("cell", ctypes.c_uint16),
                ("mark_bits", ctypes.c_uint16), ("tail", ctypes.c_uint8 * 64)]


class Mission(ctypes.Structure):
    _fields_ = [("world_name_2", ctypes.c_char * 3), ("group_row", ctypes.c_uint8 * 4),
                ("group", ctypes.c_int), ("world_name_3", ctypes.c_char * 4),
                ("zero", ctypes.c_uint8), ("fixed_words", ctypes.c_int16 * 4),
                ("seed", ctypes.c_uint16), ("mode", ctypes.c_int16),
                ("mission_number", ctypes.c_int16), ("mission_count", ctypes.c_int16),
                ("waypoints", Waypoint * 4), ("target_slots", TargetSlot * 3),
                ("sites", Site * 3)]


class Outcome(ctypes.Structure):
    _fields_ = [("exit_code", ctypes.c_int), ("key_wait", ctypes.c_int),
                ("console", ctypes.c_void_p), ("console_size", ctypes.c_size_t),
                ("cause", ctypes.c_void_p)]


def _load():
    library = ctypes.CDLL(_library_path())
    files = ctypes.c_void_p
    status = ctypes.c_int
    signatures = {
        "mg_last_error": (ctypes.c_char_p, []),
        "mg_free": (None, [ctypes.c_void_p]),
        "mg_files_new_memory": (status, [ctypes.POINTER(files)]),
        "mg_files_new_directory": (status, [ctypes.c_char_p, ctypes.POINTER(files)]),
        "mg_files_free": (None, [files]),
        "mg_files_hold": (status, [files]),
        "mg_files_let_go": (None, [files]),
        "mg_files_write": (status, [files, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_size_t]),
        "mg_files_read": (status, [files, ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p),
                                   ctypes.POINTER(ctypes.c_size_t)]),
        "mg_files_remove": (status, [files, ctypes.c_char_p]),
        "mg_files_names": (status, [files, ctypes.POINTER(ctypes.c_void_p)]),
        "mg_run_new": (status, [files, ctypes.c_size_t, ctypes.POINTER(ctypes.c_char_p),
                                ctypes.POINTER(ctypes.POINTER(Outcome))]),
        "mg_outcome_free": (None, [ctypes.POINTER(Outcome)]),
        "mg_decode_mission": (status, [ctypes.c_char_p, ctypes.c_size_t,
                                       ctypes.POINTER(Mission)]),
    }
    for name, (result, arguments) in signatures.items():
        function = getattr(library, name)
        function.restype = result
        function.argtypes = arguments
    return library


library = _load()
