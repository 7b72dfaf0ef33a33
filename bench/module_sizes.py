#!/usr/bin/env python3
"""Where the browser module's bytes go: each function's code, by the name the
module keeps for it (linked with --profiling-funcs), sorted into the game's
source folders, parts of the standard library, the runtime, and the data.

    bench/module_sizes.py MODULE.wasm [UNINSTRUMENTED.wasm]

With a second module, linked the same way but with no function instrumented
for ASYNCIFY, each row also gives what the instrumentation adds to it.
Prints a Markdown table: raw bytes, and each part compressed alone with
gzip -9 (the parts compress a little better together, in the module)."""

import gzip
import re
import sys
from collections import defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def leb(data, pos):
    result = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        result |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return result, pos


def read_module(path):
    """Function bodies by name, and the data segments' bytes."""
    data = Path(path).read_bytes()
    assert data[:4] == b"\0asm", f"{path} is no WebAssembly module"
    pos = 8
    imported_functions = 0
    bodies = []
    names = {}
    data_bytes = b""
    while pos < len(data):
        section, pos = data[pos], pos + 1
        size, pos = leb(data, pos)
        end = pos + size
        if section == 2:  # imports: functions among them take the first indices
            count, p = leb(data, pos)
            for _ in range(count):
                for _ in range(2):
                    length, p = leb(data, p)
                    p += length
                kind, p = data[p], p + 1
                if kind == 0:
                    _, p = leb(data, p)
                    imported_functions += 1
                elif kind == 1:
                    p += 1
                    flags, p = leb(data, p)
                    _, p = leb(data, p)
                    if flags & 1:
                        _, p = leb(data, p)
                elif kind == 2:
                    flags, p = leb(data, p)
                    _, p = leb(data, p)
                    if flags & 1:
                        _, p = leb(data, p)
                elif kind == 3:
                    p += 2
        elif section == 10:
            count, p = leb(data, pos)
            for _ in range(count):
                length, p = leb(data, p)
                bodies.append(data[p : p + length])
                p += length
        elif section == 11:
            data_bytes += data[pos:end]
        elif section == 0:
            length, p = leb(data, pos)
            if data[p : p + length] == b"name":
                p += length
                while p < end:
                    kind, p = data[p], p + 1
                    length, p = leb(data, p)
                    sub_end = p + length
                    if kind == 1:
                        count, q = leb(data, p)
                        for _ in range(count):
                            index, q = leb(data, q)
                            length, q = leb(data, q)
                            names[index] = data[q : q + length].decode("utf-8", "replace")
                            q += length
                    p = sub_end
        pos = end
    functions = [
        (names.get(imported_functions + i, f"function {imported_functions + i}"), body)
        for i, body in enumerate(bodies)
    ]
    return functions, data_bytes


# The folders the browser's module is built from (src/browser/CMakeLists.txt
# and the core's sources).
FOLDERS = ["src/shell", "src/game", "src/saves", "src/combat", "src/surface", "src/maze", "src/transcript", "src/posix", "src/browser"]


def folders_by_name():
    """The game's classes and functions, by the source folder that defines them."""
    where = {}
    for folder in FOLDERS:
        for source in sorted((ROOT / folder).glob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            text = source.read_text(errors="replace")
            for name in re.findall(r"\b(?:class|struct|enum class)\s+(\w+)\s*[:{f]", text):
                where.setdefault(name, folder)
            if source.suffix == ".cpp":
                # Definitions start their line; calls are indented.
                for name in re.findall(r"^[\w:<>,*&][\w:<>,*& ]*?\b(\w+)\(", text, re.M):
                    where.setdefault(name, folder)
    return where


STANDARD = [
    ("standard library: iostreams", r"basic_(?:i|o)?(?:string)?stream|basic_ios\b|basic_streambuf|basic_stringbuf|basic_filebuf|ios_base|__stdoutbuf|__stdinbuf|ostreambuf|istreambuf|\bstd::__2::(?:cout|cerr|cin|endl|flush)"),
    ("standard library: locale", r"locale|ctype|codecvt|numpunct|num_put|num_get|collate|moneypunct|money_|time_get|time_put|messages<|__time_|__num_|__money|__libcpp_(?:mb|wc)|mbstowcs|wcsto|mbrtowc|wcrtomb|mbsrtowcs|wcsnrtombs|mbsnrtowcs|btowc|wctob|__ctype|isw|tow|newlocale|freelocale|uselocale|__loc"),
    ("standard library: formatting and number parsing", r"printf|fmt_fp|pop_arg|__floatscan|__intscan|strto|from_chars|to_chars|to_string|__itoa|__d2s|__f2s|scanf|__shgetc|__shlim|frexp|wcstod|wctomb|\bout\b|pad\b|fmt_[oxu]|getint"),
    ("standard library: exceptions and type information", r"__cxa_|__cxxabiv1|_Unwind|exception|runtime_error|logic_error|out_of_range|length_error|invalid_argument|bad_alloc|bad_function_call|bad_optional|system_error|__throw|__gxx_personality|type_info|typeinfo|terminate|__dynamic_cast|demangle|abort_message"),
    ("standard library: filesystem", r"__fs::filesystem|filesystem::"),
    ("standard library: strings and containers", r"std::__2::(?:basic_string|vector|__split_buffer|__tree|map|set|unordered|__hash|deque|list|__function|function<|shared_ptr|__shared|unique_ptr|optional|pair|tuple|array|span|string_view|char_traits|allocator|__compressed|__sort|sort|__insertion|__introsort|__lower|__upper|__copy|__move|__uninitialized|__construct|__destroy|__allocation|__do_|__str_find|__search|basic_string_view|__variant|variant|__libcpp)"),
]


def category(name, where):
    if name.startswith("asyncify_") or name.startswith("__asyncify"):
        return "ASYNCIFY's own functions"
    if "nlohmann" in name:
        return "JSON library (nlohmann)"
    if name.startswith("thornwallowtrail::"):
        # The function's own path first, then the game's types it takes (a
        # lambda of a scene's table is named after nothing else).
        path, _, arguments = name.replace("(anonymous namespace)::", "").partition("(")
        for text in (path, arguments):
            for part in re.findall(r"thornwallowtrail::((?:\w+::)*\w+)", text):
                for piece in part.split("::"):
                    if piece in where:
                        return where[piece]
        return "src (unattributed)"
    if name in where:
        return where[name]
    if name.startswith("dynCall_") or name.startswith("invoke_") or name.startswith("legalstub"):
        return "runtime: calls through the table"
    for label, pattern in STANDARD:
        if re.search(pattern, name):
            return label
    if "std::" in name or "__cxx" in name:
        return "standard library: other"
    return "C library and runtime (malloc, stdio, syscalls, ...)"


def measure(path, where):
    functions, data_bytes = read_module(path)
    parts = defaultdict(list)
    for name, body in functions:
        parts[category(name, where)].append(body)
    parts["data: the game's texts, pictures and tables"] = [data_bytes]
    return {label: (sum(map(len, bodies)), len(gzip.compress(b"".join(bodies), 9))) for label, bodies in parts.items()}


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    where = folders_by_name()
    sizes = measure(sys.argv[1], where)
    plain = measure(sys.argv[2], where) if len(sys.argv) == 3 else None
    total = len(gzip.compress(Path(sys.argv[1]).read_bytes(), 9))
    header = "| Part | Bytes | gzip -9 alone |"
    rule = "|---|---|---|"
    if plain:
        header += " Without ASYNCIFY | gzip -9 alone |"
        rule += "---|---|"
    print(header)
    print(rule)
    for label, (raw, packed) in sorted(sizes.items(), key=lambda item: -item[1][1]):
        row = f"| {label} | {raw:,} | {packed:,} |"
        if plain:
            bare = plain.get(label, (0, 0))
            row += f" {bare[0]:,} | {bare[1]:,} |"
        print(row)
    raw = sum(r for r, _ in sizes.values())
    packed = sum(p for _, p in sizes.values())
    row = f"| all parts | {raw:,} | {packed:,} |"
    if plain:
        row += f" {sum(r for r, _ in plain.values()):,} | {sum(p for _, p in plain.values()):,} |"
    print(row)
    print(f"\nThe whole module, gzip -9: {total:,} bytes (names included).")


if __name__ == "__main__":
    main()
