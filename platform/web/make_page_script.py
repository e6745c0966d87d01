"""Writes the page's one script: the module's runtime, then the page's own scripts, its data and the
module's WebAssembly, in the order given.

A page opened from disk cannot fetch a .wasm file, so the bytes travel as base64 text. They are
decoded once, with the browser's own base64 decoder where it has one, and compiled once, and every
instance of the module (the program's runs and the explorer's) is made from that one compiled
module. One script rather than one a part: the browser reads and parses a script off the page's
own thread, and each script more is a request more that the page waits for before the program's
lines.

A part given as NAME=FILE.json is data: the script gets it as the variable NAME. A part given as
NAME=FILE.wasm is the module: NAME is the promise of it compiled, or null in a browser without
WebAssembly (one that has it turned off, say), where nothing of the module may run. The runtime
touches WebAssembly only when an instance is made, so the parts before the module's run in any
browser: the page's texts go there.

Each of the page's own scripts keeps to strict mode inside a function of its own: in one file,
only the first statement could make the whole of it strict, and that is the runtime's. A script
that does not is refused.

Usage: python3 make_page_script.py PAGE.js RUNTIME.js (SCRIPT.js | NAME=DATA.json | NAME=MODULE.wasm)...
"""
import base64
import json
import os
import re
import sys

page_script_path, runtime, scripts = sys.argv[1], sys.argv[2], sys.argv[3:]
# After its comments: one function, called at once, whose body opens with the directive.
STRICT_PART = re.compile(r"(?:\s*//[^\n]*\n)*\s*(?:var \w+ = )?\(function \(\) \{\n\s*'use strict';\n")


def compiled_module(name, path):
    """The part that compiles the module: NAME, the promise of it compiled, or null."""
    with open(path, "rb") as wasm:
        text = base64.b64encode(wasm.read()).decode("ascii")
    return (
        "// The program's WebAssembly, compiled while this script runs.\n"
        f"var {name} = (function () {{\n"
        "  'use strict';\n"
        "  // Without WebAssembly (turned off, or a browser's locked-down mode) the page still shows\n"
        "  // its texts and reads pastes; it says that the program cannot run.\n"
        "  if (typeof WebAssembly !== 'object' || WebAssembly === null) {\n"
        "    return null;\n"
        "  }\n"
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
    )


bodies = {}
for script in [runtime, *scripts]:
    name, equals, data = script.partition("=")
    if equals and data.endswith(".wasm"):
        bodies[script] = compiled_module(name, data)
        continue
    if equals:
        with open(data, encoding="utf-8") as part:
            value = json.dumps(json.load(part), ensure_ascii=True, indent=1)
        bodies[script] = f"var {name} = (function () {{\n  'use strict';\n  return {value};\n}})();\n"
        continue
    with open(script, encoding="utf-8") as part:
        bodies[script] = part.read()
for script in scripts:
    if "=" not in script and not STRICT_PART.match(bodies[script]):
        sys.exit(f"make_page_script.py: {script} does not open with a function whose body is "
                 "strict ('use strict'; first)")
parts = ["// The page's script, made from its parts by make_page_script.py.\n"]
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
