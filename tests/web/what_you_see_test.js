// Usage: node what_you_see_test.js LANGUAGE MARKDOWN
// The page "What you see, why, and the fix" in LANGUAGE (en or zh), as the pages site has it beside
// index.html, opened from disk at a phone's width in Chromium: it says its language, is read as
// UTF-8, shows every heading of its Markdown source, MARKDOWN, with the same text and under the
// same anchor (the web page's decoder links to them), asks for nothing outside its folder, fits
// the phone's width without scrolling sideways, starts with a link back to the web page, and links
// to its other language's page, which is there too, in that page's lang. A link of the Markdown to
// a page that the site lacks leaves its text and where that page is in the repository, in the
// page's language, and no link to a page of the sources.
'use strict';

const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');
const { launchChromium, main, fail, expectEqual, pageDirectory } = require('./browser');

const languages = { en: 'en', zh: 'zh-CN' };
const [language, markdownFile] = process.argv.slice(2);

// Each anchor of the Markdown and the text of the heading after it, its code spans shown as text.
function headingsOf(markdown) {
  const lines = markdown.split('\n');
  const headings = [];
  lines.forEach((line, index) => {
    const anchor = /^<a id="([^"]+)"><\/a>$/.exec(line);
    if (anchor) {
      headings.push({ id: anchor[1], text: lines[index + 1].replace(/^#+ /, '').replace(/`/g, '') });
    }
  });
  return headings;
}

// The links of the Markdown to pages of the sources that the site lacks: their text, as the page
// shows it, and the page's path in the repository.
function linksElsewhere(markdown) {
  const onTheSite = ['what-you-see.md', 'what-you-see.zh.md', 'browser.md'];
  return [...markdown.matchAll(/\[([^\[\]]*)\]\(([^()\s]*)\)/g)]
    .filter((link) => !/^([a-z]+:|#)/.test(link[2]) && !onTheSite.includes(link[2].split('#')[0]))
    .map((link) => ({
      text: link[1].replace(/`|<[^>]+>/g, ''),
      path: path.relative(path.join(__dirname, '../..'),
                          path.resolve(path.dirname(markdownFile), link[2].split('#')[0])),
    }));
}

main(async () => {
  if (!(language in languages) || !markdownFile) {
    throw new Error('usage: what_you_see_test.js en|zh MARKDOWN');
  }
  const expected = headingsOf(fs.readFileSync(markdownFile, 'utf8'));
  if (expected.length === 0) {
    throw new Error(`${markdownFile} has no anchor before a heading`);
  }
  const file = path.join(pageDirectory, `what-you-see.${language}.html`);
  const browser = await launchChromium();
  try {
    const context = await browser.newContext({
      viewport: { width: 360, height: 740 },
      isMobile: true,
      hasTouch: true,
    });
    const page = await context.newPage();
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    page.on('console', (message) => fail(`the page logged: ${message.text()}`));
    page.on('pageerror', (error) => fail(`the page reported an error: ${error.message}`));
    await page.goto(pathToFileURL(file).href);
    const seen = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      characterSet: document.characterSet,
      charsetMeta: Boolean(document.querySelector('meta[charset]')),
      headings: [...document.querySelectorAll('h2[id]')].map((h) => ({ id: h.id, text: h.textContent })),
      sideways: document.documentElement.scrollWidth - window.innerWidth,
      otherLanguage: [...document.querySelectorAll('a[href^="what-you-see."]')].map((a) =>
        [a.getAttribute('href'), a.lang]),
      first: {
        href: document.querySelector('a').getAttribute('href'),
        beforeHeading: Boolean(document.querySelector('a').compareDocumentPosition(
          document.querySelector('h1')) & Node.DOCUMENT_POSITION_FOLLOWING),
      },
      text: document.body.textContent,
      english: [...document.querySelectorAll('main [lang="en"]')].map((element) => element.textContent),
      toSources: [...document.querySelectorAll('a[href]')].map((a) => a.getAttribute('href'))
        .filter((href) => /\.md(#|$)/.test(href)),
    }));
    expectEqual(seen.lang, languages[language], 'the language of <html>');
    expectEqual([seen.characterSet, seen.charsetMeta], ['UTF-8', true], 'its encoding, and a meta that names it');
    expectEqual(seen.headings, expected, 'the anchored headings, as the Markdown has them');
    if (seen.sideways > 0) {
      fail(`at 360 pixels wide the page scrolls ${seen.sideways} pixels sideways`);
    }
    const otherLanguage = language === 'en' ? 'zh' : 'en';
    const other = `what-you-see.${otherLanguage}.html`;
    expectEqual(seen.otherLanguage, [[other, languages[otherLanguage]]],
                "its links to the other language, and their lang");
    expectEqual(seen.first, { href: 'index.html', beforeHeading: true },
                'its first link, before its heading');
    expectEqual(seen.toSources, [], 'its links to pages of the sources');
    const elsewhere = linksElsewhere(fs.readFileSync(markdownFile, 'utf8'));
    if (elsewhere.length === 0) {
      throw new Error(`${markdownFile} links to no page that the site lacks: this tests nothing`);
    }
    for (const { text, path: where } of elsewhere) {
      // In Chinese, a gloss that ends the link's text, 《Title》（标题）, takes the path inside.
      const said = language === 'en' ? `${text} (${where} in the repository)` :
        /（[^（）]*）$/.test(text) ? `${text.slice(0, -1)}；仓库中的 ${where}，英文）` :
          `${text}（仓库中的 ${where}，英文）`;
      if (!seen.text.includes(said)) {
        fail(`the page does not say "${said}"`);
      }
    }
    // Chinese puts no space between a closing parenthesis and the Chinese after it, and English
    // words in a Chinese page carry lang="en" where the Markdown marks them.
    if (language === 'zh') {
      const spaced = seen.text.match(/）[ ][\u3400-\u9fff\u3000-\u303f\uff00-\uffef].{0,10}/g);
      if (spaced) {
        fail(`a space after a closing parenthesis: ${spaced.join(' | ')}`);
      }
    }
    const marked = [...fs.readFileSync(markdownFile, 'utf8').matchAll(/<span lang="en">([^<]*)<\/span>/g)]
      .map((span) => span[1]);
    expectEqual(seen.english.filter((text) => marked.includes(text)), marked,
                'the English words that the Markdown marks, marked lang="en"');
    if (!fs.existsSync(path.join(pageDirectory, other))) {
      fail(`${other} is not beside it`);
    }
    const own = pathToFileURL(pageDirectory + path.sep).href;
    for (const request of requests) {
      if (!request.startsWith(own)) {
        fail(`the page asked for something outside its own files: ${request}`);
      }
    }
  } finally {
    await browser.close();
  }
});
