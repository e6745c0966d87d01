"""Writes the module's WebAssembly into a script of its own, which starts compiling it at once.

A page opened from disk cannot fetch a .wasm file, so the bytes travel as base64 text in a script.
The script decodes them once, with the browser's own base64 decoder where it has one, and hands
them to the browser's asynchronous compiler while the page is still loading; every instance of the
module (the program's runs and the explorer's) is then made from the one compiled module.

Usage: python3 embed_wasm.py MODULE.wasm SCRIPT.js
"""
import base64
import sys

wasm_path, script_path = sys.argv[1], sys.argv[2]
with open(wasm_path, "rb") as wasm:
    text = base64.b64encode(wasm.read()).decode("ascii")
with open(script_path, "w", encoding="ascii") as script:
    script.write(
        "// The program's WebAssembly, compiled as soon as this script runs (made by"
        " embed_wasm.py).\n"
        "var orderedSetDemoWasm = (function () {\n"
        "  'use strict';\n"
        f"  var text = '{text}';\n"
        "  // The browser's own decoder where it has one: a loop over atob's characters costs a tenth\n"
        "  // of the page's time.\n"
        "  if (typeof Uint8Array.fromBase64 === 'function') {\n"
        "    return WebAssembly.compile(Uint8Array.fromBase64(text));\n"
        "  }\n"
        "  var characters = atob(text);\n"
        "  var bytes = new Uint8Array(characters.length);\n"
        "  for (var i = 0; i < characters.length; i++) {\n"
        "    bytes[i] = characters.charCodeAt(i);\n"
        "  }\n"
        "  return WebAssembly.compile(bytes);\n"
        "})();\n"
    )
