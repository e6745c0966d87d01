"""Writes the page's one script: the module's WebAssembly, then the module's runtime and the page's
own scripts, in the order given.

A page opened from disk cannot fetch a .wasm file, so the bytes travel as base64 text. They are
decoded once, with the browser's own base64 decoder where it has one, and compiled once, and every
instance of the module (the program's runs and the explorer's) is made from that one compiled
module. One script rather than one a part: the browser reads and parses a script off the page's
own thread, and each script more is a request more that the page waits for before the program's
lines.

A part given as NAME=FILE.json is data: the script gets it as the variable NAME.

Each of the page's own scripts keeps to strict mode inside a function of its own: in one file,
only the first statement could make the whole of it strict, and that is the WebAssembly's. A script
that does not is refused.

Usage: python3 make_page_script.py MODULE.wasm PAGE.js RUNTIME.js (SCRIPT.js | NAME=DATA.json)...
"""
import base64
import json
import os
import re
import sys

wasm_path, page_script_path, runtime, scripts = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
# After its comments: one function, called at once, whose body opens with the directive.
STRICT_PART = re.compile(r"(?:\s*//[^\n]*\n)*\s*(?:var \w+ = )?\(function \(\) \{\n\s*'use strict';\n")
bodies = {}
for script in [runtime, *scripts]:
    name, equals, data = script.partition("=")
    if equals:
        with open(data, encoding="utf-8") as part:
            value = json.dumps(json.load(part), ensure_ascii=True, indent=1)
        bodies[script] = f"var {name} = (function () {{\n  'use strict';\n  return {value};\n}})();\n"
        continue
    with open(script, encoding="utf-8") as part:
        bodies[script] = part.read()
for script in scripts:
    if not STRICT_PART.match(bodies[script]):
        sys.exit(f"make_page_script.py: {script} does not open with a function whose body is "
                 "strict ('use strict'; first)")
with open(wasm_path, "rb") as wasm:
    text = base64.b64encode(wasm.read()).decode("ascii")
parts = [
    "// The page's script, made from its parts by make_page_script.py.\n"
    "\n"
    "// The program's WebAssembly, compiled while this script runs.\n"
    "var orderedSetDemoWasm = (function () {\n"
    "  'use strict';\n"
    f"  var text = '{text}';\n"
    "  var bytes;\n"
    "  // The browser's own decoder where it has one: a loop over atob's characters costs a tenth\n"
    "  // of the page's time.\n"
    "  if (typeof Uint8Array.fromBase64 === 'function') {\n"
    "    bytes = Uint8Array.fromBase64(text);\n"
    "  } else {\n"
    "    var characters = atob(text);\n"
    "    bytes = new Uint8Array(characters.length);\n"
    "    for (var i = 0; i < characters.length; i++) {\n"
    "      bytes[i] = characters.charCodeAt(i);\n"
    "    }\n"
    "  }\n"
    "  // At once, a matter of milliseconds, so that the program runs to its pause before the browser\n"
    "  // first lays out the page, which then shows its lines with everything else. A browser that\n"
    "  // will not compile a module this size on the page's thread compiles it in the background.\n"
    "  try {\n"
    "    return Promise.resolve(new WebAssembly.Module(bytes));\n"
    "  } catch (refused) {\n"
    "    return WebAssembly.compile(bytes);\n"
    "  }\n"
    "})();\n"
]
for script, body in bodies.items():
    parts.append(f"\n// ---- {os.path.basename(script)} ----\n{body}")
    # A part that ends without its semicolon must not run on into the next one.
    parts.append(";\n" if body.endswith("\n") else "\n;\n")


def ascii_only(character):
    """The character as a JavaScript escape, where it is not ASCII: in a string, a regular
    expression or a comment it means the same."""
    code = ord(character)
    if code < 0x80:
        return character
    if code < 0x10000:
        return f"\\u{code:04x}"
    code -= 0x10000
    return f"\\u{0xD800 + (code >> 10):04x}\\u{0xDC00 + (code & 0x3FF):04x}"


script_text = "".join(parts)
if re.search(r"\\[^\x00-\x7f]", script_text):
    sys.exit("make_page_script.py: a backslash before a character beyond ASCII would escape the "
             "backslash of its escape")
# All of it ASCII: the browser then reads and parses the script at one byte a character, where a
# single character beyond ASCII would make it hold the whole script, the WebAssembly's text too, at
# two.
with open(page_script_path, "w", encoding="ascii") as page_script:
    page_script.write("".join(ascii_only(character) for character in script_text))
