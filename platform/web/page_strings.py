"""Checks the page's table of texts, page/strings.json, for the build, and prints the English and
the Chinese of the keys asked, a line each: the page's noscript message, which no script can
choose, is written into index.html in both.

Every key must have exactly an English ("en") and a Chinese ("zh") text, neither empty, naming the
same parameters ({name}); a text in English words must have a Chinese one in Chinese characters,
not the English copied, and no Chinese text may keep a phrase of English (three words in a row)
outside its code. Anything else stops the build.

Usage: python3 page_strings.py STRINGS.json KEY...
"""
import json
import re
import sys

TOKEN = re.compile(r"`[^`]*`|\{(\w+)\}")
CHINESE = re.compile(r"[\u3400-\u9fff]")
# Three English words in a row: a sentence left untranslated, where names (WebAssembly, Windows
# Terminal) come one or two at a time.
ENGLISH_PHRASE = re.compile(r"[A-Za-z][\w'.-]*(?:[ ,]+[A-Za-z][\w'.-]*){2,}")


def words(text):
    """The text without its code (`...`) and its parameters: what a translation must change."""
    return TOKEN.sub("", text)


def check(table):
    problems = []
    for key, texts in table.items():
        if not isinstance(texts, dict) or set(texts) != {"en", "zh"}:
            problems.append(f"{key} must have exactly an \"en\" and a \"zh\" text")
            continue
        if not all(isinstance(text, str) and text for text in texts.values()):
            problems.append(f"{key} has an empty text, or one that is not a string")
            continue
        if texts["en"].count("`") % 2 or texts["zh"].count("`") % 2:
            problems.append(f"{key} has a ` with no partner")
        named = [sorted(set(m.group(1) for m in TOKEN.finditer(texts[language]) if m.group(1)))
                 for language in ("en", "zh")]
        if named[0] != named[1]:
            problems.append(f"{key} names {named[0]} in English and {named[1]} in Chinese")
        if re.search(r"[A-Za-z]{2}", words(texts["en"])) and not CHINESE.search(words(texts["zh"])):
            problems.append(f"{key}'s Chinese text has no Chinese in its words")
        phrase = ENGLISH_PHRASE.search(words(texts["zh"]))
        if phrase:
            problems.append(f"{key}'s Chinese text keeps English: {phrase.group(0)!r}")
    return problems


def unique_keys(pairs):
    """An object of the table, refused where a key comes twice (the last would win in silence)."""
    seen = {}
    for key, value in pairs:
        if key in seen:
            sys.exit(f"page_strings.py: the key {key} comes twice")
        seen[key] = value
    return seen


def main(path, keys):
    with open(path, encoding="utf-8") as file:
        table = json.load(file, object_pairs_hook=unique_keys)
    problems = check(table)
    for key in keys:
        if key not in table:
            problems.append(f"{key} is not in the table")
    if problems:
        sys.exit(f"page_strings.py: {path}:\n  " + "\n  ".join(problems))
    for key in keys:
        for language in ("en", "zh"):
            if TOKEN.search(table[key][language]):
                sys.exit(f"page_strings.py: {key} is written into the page as it is, and may have "
                         "no code or parameter")
            sys.stdout.buffer.write(table[key][language].encode("utf-8") + b"\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
