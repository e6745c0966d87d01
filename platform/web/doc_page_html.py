"""Usage: doc_page_html.py LANGUAGE SOURCE OUTPUT

Makes OUTPUT, a page of its own for the pages site, from SOURCE, a page of docs/ in Markdown, in
LANGUAGE (en or zh): the Markdown stays the one text, and the site gets a copy at every build.
The copy needs nothing from elsewhere (its style is in it, it names no font or script), fits a
phone's width, and keeps the anchors of the Markdown: a line <a id="NAME"></a> before a heading
becomes that heading's id, the same name in both.

Links to the pages that the site also has point at them there, a link to the other language's
page in that language's lang; a link to any other page of the sources, which the site lacks, keeps
its text and says where the page is in the repository, in the copy's language: in Chinese, inside
the parentheses of a gloss that ends the link's text, if it has one, and with no space left
between the closing parenthesis and the Chinese after it. The copy starts with a link back to the
web page, index.html, in its language.
"""

import html
import os
import re
import sys

import markdown

LANGUAGES = {"en": "en", "zh": "zh-CN"}
# The pages of docs/ that the site has, by what the Markdown links to.
SITE_PAGES = {
    "what-you-see.md": "what-you-see.en.html",
    "what-you-see.zh.md": "what-you-see.zh.html",
    "browser.md": "index.html",
}

# The top of the repository, where the paths of the pages the site lacks start.
REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# In each language: the link back to the web page, and where a page that the site lacks is, as
# {text} and {path}, with a note in Chinese that the page is English.
WORDS = {
    "en": {"back": "← The program's web page", "elsewhere": "{text} ({path} in the repository)"},
    "zh": {"back": "← 程序的网页", "elsewhere": "{text}（仓库中的 {path}{english}）",
           "glossed": "{text}；仓库中的 {path}{english}）"},
}
# A Chinese character or punctuation mark: Chinese puts no space between it and a parenthesis.
CHINESE = "\u3000-\u303f\u3400-\u4dbf\u4e00-\u9fff\uff00-\uffef"

STYLE = """
:root { color-scheme: light dark; }
body { margin: 0 auto; max-width: 48rem; padding: 1rem; line-height: 1.55;
       font-family: system-ui, sans-serif; overflow-wrap: anywhere; }
h1, h2 { line-height: 1.3; }
h2 { margin-top: 2.5rem; border-top: 1px solid #8888; padding-top: 1rem; }
pre { overflow-x: auto; padding: 0.6rem; background: #8882; tab-size: 8; }
code { font-family: ui-monospace, monospace; }
pre code { overflow-wrap: normal; }
table { display: block; overflow-x: auto; border-collapse: collapse; }
th, td { border: 1px solid #8888; padding: 0.3rem 0.5rem; text-align: left; vertical-align: top; }
"""


def link_target(match, language, folder):
    text, target, space = match.group(1), match.group(2), match.group(3) or ""
    if re.match(r"[a-z]+:|#", target):
        return match.group(0)
    page, _, fragment = target.partition("#")
    if page in SITE_PAGES:
        return f"[{text}]({SITE_PAGES[page]}{'#' + fragment if fragment else ''}){space}"
    path = os.path.relpath(os.path.normpath(os.path.join(folder, page)), REPOSITORY)
    if path.startswith(".."):
        sys.exit(f"doc_page_html.py: a link to {target}, outside the repository")
    english = "" if page.endswith(".zh.md") else "，英文"
    words = WORDS[language]
    if language == "zh" and text.endswith("）") and "（" in text:
        # A gloss of an English title, 《Title》（标题）: where the page is goes inside it.
        return words["glossed"].format(text=text[:-1], path=f"`{path}`", english=english)
    # In English the space stays; in Chinese, none after the closing parenthesis.
    return words["elsewhere"].format(text=text, path=f"`{path}`",
                                     english=english) + (space if language == "en" else "")


def other_language_lang(match, language):
    """A link to the page of the other language, marked with that language's lang."""
    link, page_language = match.group(0), match.group(2)
    if page_language == language:
        return link
    tag = LANGUAGES[page_language]
    return f'{match.group(1)} lang="{tag}" hreflang="{tag}">'


def main():
    language, source, output = sys.argv[1:]
    if language not in LANGUAGES:
        sys.exit(f"doc_page_html.py: no language {language}; one of {', '.join(LANGUAGES)}")
    with open(source, encoding="utf-8") as file:
        text = file.read()
    # A link is [text](target) with no bracket or parenthesis inside; a space after it that comes
    # before Chinese goes with it.
    folder = os.path.dirname(os.path.abspath(source))
    text = re.sub(rf"\[([^\[\]]*)\]\(([^()\s]*)\)( (?=[{CHINESE}]))?",
                  lambda match: link_target(match, language, folder), text)
    body = markdown.markdown(text, extensions=["fenced_code", "tables"], output_format="html")
    body = re.sub(r'(<a href="what-you-see\.(en|zh)\.html[^"]*")>',
                  lambda match: other_language_lang(match, language), body)
    # An anchor alone on its line is a paragraph of its own before its heading.
    body, anchors = re.subn(
        r'<p><a id="([^"]+)"></a></p>\s*<h([1-6])>', r'<h\2 id="\1">', body)
    if anchors != text.count("<a id="):
        sys.exit(f"doc_page_html.py: {source}: an anchor that is not alone on the line before a "
                 "heading")
    title = re.search(r"<h1[^>]*>(.*?)</h1>", body, re.S)
    if not title:
        sys.exit(f"doc_page_html.py: {source} has no heading of the first level for its title")
    title = html.escape(html.unescape(re.sub(r"<[^>]+>", "", title.group(1))))
    page = (f'<!DOCTYPE html>\n<html lang="{LANGUAGES[language]}">\n<head>\n'
            f'<meta charset="utf-8">\n'
            f'<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            f"<title>{title}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n"
            f'<nav><a href="index.html">{html.escape(WORDS[language]["back"])}</a></nav>\n'
            f"<main>\n{body}\n</main>\n</body>\n</html>\n")
    with open(output, "w", encoding="utf-8") as file:
        file.write(page)


main()
