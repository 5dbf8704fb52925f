#!/usr/bin/env python3
"""Checks that the includes of the sources point down the layer list

    runtime < base, ui < script < viewers, browse < print < tools < updater

A module includes its own headers and those of the modules below it; base and ui need each
other, other modules on one level do not. The stored scripts (payloads) stand beside the
runtime. platform/linux and platform/windows implement what the framework declares, so they
may include any module below the updater and nobody includes them. The sample builders
(examples/), the benchmark and the test support stand on the runtime alone. A test includes
what the module it tests may include, the test support and the sample builders; the tests of
the stored scripts run them on the framework, so they stand where the tool kit does, and so
do the helper programs that the tests start.

Within the runtime, headers point down

    values < settings < screen < os < tables < expr < runtime.hpp < library < printer < entry

(the console drivers under os/ implement the screen's console); a source file may also reach
the Runtime object. Within base, the dates, numbers, texts and paths need no screen.

Only files under runtime/os/ and platform/ include the operating system's headers.

Prints every include that breaks a rule and exits with 1 when there is one."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

LEVELS = [
    ["runtime", "payloads"],
    ["base", "ui"],
    ["script"],
    ["viewers", "browse"],
    ["print"],
    ["tools"],
    ["updater"],
]
LEVEL = {module: level for level, modules in enumerate(LEVELS) for module in modules}
PEERS = {frozenset({"base", "ui"})}
PLATFORMS = {"platform/linux", "platform/windows"}
ON_THE_RUNTIME = {"examples", "bench", "tests/support", "tests/system"}
TEST_EXTRAS = {"tests/support", "examples", "payloads"}
TESTS_STAND_AS = {"payloads": "tools", "helpers": "tools"}

RUNTIME_HEADER_LEVELS = ["values", "settings.hpp", "file_names.hpp", "screen", "os", "tables", "expr",
                         "runtime.hpp", "library", "printer", "entry", "main"]
RUNTIME_HEADER_LEVEL = {part: level for level, part in enumerate(RUNTIME_HEADER_LEVELS)}
RUNTIME_HEADER_LEVEL["file_names.hpp"] = RUNTIME_HEADER_LEVEL["settings.hpp"]

WITHOUT_SCREEN = {
    "src/base/" + name
    for name in ("dates", "calendar", "periods", "rounding", "number_words", "text_conversion", "safe_text",
                 "submemo", "paths", "path_system", "files", "folders", "file_case")
}
SCREEN = re.compile(r"(src/)?(ui/|runtime/screen/|runtime/library/screen\.hpp).*")
SYSTEM_HEADERS = re.compile(
    r"(sys|arpa|netinet|linux)/.*|(unistd|fcntl|termios|dirent|signal|poll|pwd|grp|dlfcn|"
    r"curses|ncurses|term|windows|winsock2|ws2tcpip|winhttp|winspool|objbase|oleauto|"
    r"shlobj|io|direct|conio)\.h"
)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def module_of(path):
    """The module a file belongs to, from its path relative to the root."""
    parts = path.parts
    if parts[0] == "src":
        if parts[1] == "platform":
            return "/".join(parts[1:3])
        return parts[1]
    if parts[0] == "tests" and "/".join(parts[:2]) in ON_THE_RUNTIME:
        return "/".join(parts[:2])
    if parts[0] == "tests":
        return "tests/" + ("/".join(parts[1:3]) if parts[1] == "platform" else parts[1])
    return parts[0]


def resolve(including, name):
    """The file an include names: beside the including file, in tests/, in src/ or at the root."""
    for base in (including.parent, ROOT / "tests", ROOT / "src", ROOT):
        candidate = (base / name).resolve()
        if candidate.is_file():
            return candidate.relative_to(ROOT)
    return None


def may_include(module, target):
    if module == target:
        return True
    if module.startswith("tests/") and module not in ON_THE_RUNTIME:
        tested = module[len("tests/"):]
        if target in TEST_EXTRAS or target == "tests/" + tested:
            return True
        # A test's own helpers count as the module it tests.
        return may_include(TESTS_STAND_AS.get(tested, tested), target.removeprefix("tests/"))
    if module in ON_THE_RUNTIME:
        return target in ("runtime", "examples") or target.startswith("tests/") and target in ON_THE_RUNTIME
    if target in PLATFORMS or target in ON_THE_RUNTIME:
        return False
    if module in PLATFORMS:
        return LEVEL.get(target, len(LEVELS)) < LEVEL["updater"]
    if module not in LEVEL or target not in LEVEL:
        return False
    return LEVEL[target] < LEVEL[module] or frozenset({module, target}) in PEERS


def runtime_part(path):
    """The part of the runtime a file belongs to: its folder, or the name of a file at the top."""
    return path.parts[2] if len(path.parts) > 2 else None


def runtime_header_may_include(path, target_path):
    if path.suffix != ".hpp" or path.parts[:2] != ("src", "runtime") or target_path.parts[:2] != ("src", "runtime"):
        return True
    own, target = runtime_part(path), runtime_part(target_path)
    return own == target or RUNTIME_HEADER_LEVEL[target] < RUNTIME_HEADER_LEVEL[own]


def may_include_system_headers(path):
    text = path.as_posix()
    return not text.startswith("src/") or text.startswith(("src/runtime/os/", "src/platform/"))


def faults_of(path):
    module = module_of(path)
    for number, line in enumerate((ROOT / path).read_text(encoding="utf-8").splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        kind, name = match.groups()
        where = f"{path}:{number}: {name}"
        if kind == "<":
            if SYSTEM_HEADERS.fullmatch(name) and not may_include_system_headers(path):
                yield f"{where}: a system header outside os/ and platform/"
            continue
        target_path = resolve(ROOT / path, name)
        if target_path is None:
            yield f"{where}: no such file"
            continue
        if path.with_suffix("").as_posix() in WITHOUT_SCREEN and SCREEN.fullmatch(target_path.as_posix()):
            yield f"{where}: dates, numbers, texts and paths need no screen"
        if not runtime_header_may_include(path, target_path):
            yield f"{where}: a runtime header may not include one of {runtime_part(target_path)}"
        target = module_of(target_path)
        if not may_include(module, target):
            yield f"{where}: {module} may not include {target}"


def main():
    sources = sorted(
        path.relative_to(ROOT)
        for folder in ("src", "tests", "examples", "bench")
        for path in (ROOT / folder).rglob("*")
        if path.suffix in (".cpp", ".hpp")
    )
    faults = [fault for path in sources for fault in faults_of(path)]
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} includes point the wrong way")
        return 1
    print(f"includes of {len(sources)} files point down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
