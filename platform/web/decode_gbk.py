"""Decodes each argument, the hex digits of code page 936 (GBK) bytes, and prints it as UTF-8
text on a line of its own, for the build: the page and the explorer show the program's names and
key, which src/main.cpp holds as GBK bytes. Bytes that are not GBK, or that decode to a control
character, stop the build."""

import sys


def main(arguments):
    for digits in arguments:
        try:
            text = bytes.fromhex(digits).decode("gbk")
        except ValueError as error:
            sys.exit(f"decode_gbk.py: {digits} is not GBK: {error}")
        if any(ord(character) < 0x20 or ord(character) == 0x7F for character in text):
            sys.exit(f"decode_gbk.py: {digits} holds a control character")
        sys.stdout.buffer.write(text.encode("utf-8") + b"\n")


if __name__ == "__main__":
    main(sys.argv[1:])
