// The page in Chinese and in English: it follows the browser's languages, the switch changes it and
// is remembered, and in each language every text the page shows is one of that language's table
// (page/strings.json) and carries its lang, whatever the page is showing; what is no word of either
// language (the program's output, names, bytes, code, what the learner typed) is marked
// translate="no", and the program's output stays as it is, in lang zh-CN; no Chinese is italic.
// Usage: node language_test.js follows|switch|one-language
'use strict';

const fs = require('fs');
const path = require('path');
const { withPage, main, fail, expectEqual, pasteInto: paste } = require('./browser');
const { iconv, readReplacing } = require('./mojibake');

const table = JSON.parse(fs.readFileSync(path.join(__dirname,
                                                   '../../platform/web/page/strings.json'), 'utf8'));
const golden = fs.readFileSync(process.env.EXPECTED_OUTPUT);
const tags = { en: 'en', zh: 'zh-CN' };
const TOKEN = /`[^`]*`|\{\w+\}/;

// The words of each language's texts: what lies between their code and their values.
function piecesOf(language) {
  const pieces = new Set();
  for (const texts of Object.values(table)) {
    for (const piece of texts[language].split(new RegExp(TOKEN.source, 'g'))) {
      if (piece !== '') {
        pieces.add(piece);
      }
    }
  }
  return [...pieces];
}

// Texts whole, for the attributes and the title, which take no values.
function wholeTexts(language) {
  return Object.values(table).map((texts) => texts[language]).filter((text) => !TOKEN.test(text));
}

function atThePause(page) {
  return page.waitForFunction(() => window.orderedSetDemo.phase === 'paused' &&
                              document.body.dataset.explorer === 'ready', null, { timeout: 60000 });
}

// What the page shows now that is not of the language's table, or not in its lang.
function strays(page, language) {
  return page.evaluate(([pieces, whole, tag, preparing]) => {
    const found = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.nodeValue;
      const parent = node.parentElement;
      if (text.trim() === '' || parent.closest('script, style, noscript, textarea')) {
        continue;
      }
      // What no table holds still carries its own language: Chinese characters zh-CN, a phrase
      // of English (pause's prompt, three words in a row) en, whatever the page's language.
      if (parent.closest('[translate="no"]')) {
        const own = /[\u3400-\u9fff]/.test(text) ? 'zh-CN' :
          /[A-Za-z][a-z]+(?: +[A-Za-z][a-z]*){2,}/.test(text) ? 'en' : null;
        const where = `${parent.tagName.toLowerCase()}${parent.id ? '#' + parent.id : ''}`;
        if (own && parent.closest('[lang]').lang !== own) {
          found.push(`"${text.slice(0, 60)}" in ${where} has lang ${parent.closest('[lang]').lang}, ` +
                     `not ${own}`);
        }
        continue;
      }
      const where = `${parent.tagName.toLowerCase()}${parent.id ? '#' + parent.id : ''}`;
      if (!pieces.includes(text)) {
        found.push(`"${text.slice(0, 60)}" in ${where} is no text of the table`);
      } else if (parent.closest('[lang]').lang !== tag) {
        found.push(`"${text.slice(0, 60)}" in ${where} has lang ${parent.closest('[lang]').lang}`);
      }
    }
    for (const element of document.querySelectorAll('[aria-label], [placeholder], [title]')) {
      for (const name of ['aria-label', 'placeholder', 'title']) {
        const value = element.getAttribute(name);
        if (value !== null && !whole.includes(value)) {
          found.push(`the ${name} "${value}" of ${element.tagName.toLowerCase()}`);
        }
      }
    }
    // What is Chinese whatever the page's language: the program's output and what it gives back.
    for (const element of document.querySelectorAll('#output, #hex .text, #reading pre.recovered')) {
      if (element.closest('[lang]').lang !== 'zh-CN') {
        found.push(`${element.tagName.toLowerCase()}${element.id ? '#' + element.id : ''} has lang ` +
                   element.closest('[lang]').lang);
      }
    }
    // Chinese stands upright wherever it is: a browser slants its characters for italic. The note
    // that the set is being prepared shows only until the set is ready, so a copy of it is put
    // in a view to be seen.
    const note = document.querySelector('#gbk-view .preparing') ? null :
      document.getElementById('gbk-view').appendChild(document.createElement('p'));
    if (note) {
      note.className = 'preparing';
      note.textContent = preparing;
    }
    const chineseWalker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = chineseWalker.nextNode(); node; node = chineseWalker.nextNode()) {
      if (/[\u3400-\u9fff]/.test(node.nodeValue) &&
          getComputedStyle(node.parentElement).fontStyle !== 'normal') {
        found.push(`"${node.nodeValue.slice(0, 60)}" in ${node.parentElement.tagName.toLowerCase()}` +
                   ` is ${getComputedStyle(node.parentElement).fontStyle}`);
      }
    }
    if (note) {
      note.remove();
    }
    if (!whole.includes(document.title)) {
      found.push(`the title "${document.title}"`);
    }
    if (document.documentElement.lang !== tag) {
      found.push(`the html element's lang ${document.documentElement.lang}`);
    }
    return found;
  }, [piecesOf(language), wholeTexts(language), tags[language], table.preparing[language]]);
}

// The program's output as the console shows it, and the lang it carries.
function programOutput(page) {
  return page.evaluate(() => {
    const output = document.getElementById('output');
    return { text: output.textContent, lang: output.lang };
  });
}

// Every state of the page whose texts differ, each checked for strays in the language.
async function expectOneLanguage(page, language, when) {
  const check = async (state) => {
    for (const stray of await strays(page, language)) {
      fail(`${language}, ${when}, ${state}: ${stray}`);
    }
  };
  await atThePause(page);
  await check('paused');
  for (const [key, state] of [['😀', 'a key GBK lacks'], ['a\u00a0b', 'an invisible one'],
                              ['x'.repeat(100), 'a long key'], ['', 'no key'],
                              ['郭斌', 'a key in the set'], ['郭', 'a Chinese key not in it']]) {
    await page.locator('#key').fill(key);
    await check(state);
  }
  const cp437 = iconv(golden, 'CP437', 'UTF-8').toString('utf8');
  const latin1 = iconv(Buffer.of(0xd6, 0xd0, 0xb0, 0x85, 0x0a), 'ISO-8859-1', 'UTF-8')
    .toString('utf8').replace(/[\u0080-\u009f]/g, '');
  for (const [text, state] of [
    ['', 'nothing pasted'],
    [`${cp437}sh: 1: pause: not found\n`, 'code page 437 and no pause'],
    [readReplacing(Buffer.from(iconv(golden, 'GBK', 'UTF-8')), 'GBK'), 'UTF-8 on GBK'],
    [readReplacing(golden, 'UTF-8'), 'lost bytes'],
    [latin1, 'Latin-1 without its controls'],
    [`\ud800\n${cp437}`, 'a line kept as pasted'],
    ['╩│╩│', 'code pages 437 and 850 alike'],
    ['😀', 'unknown'], ['plain', 'ASCII'], ['郭斌', 'Chinese'], ['Crème brûlée', 'not Chinese'],
  ]) {
    await paste(page, text);
    await check(`pasted ${state}`);
  }
  await page.locator('#console').click();
  await page.waitForFunction(() => window.orderedSetDemo.phase === 'exited');
  await page.locator('#show-hex').check();
  await check('ended, with the hex view');
}

const chinese = table.programHeading.zh;
const english = table.programHeading.en;

// The language the page chose, by its html element, its heading and the switch.
function chosen(page) {
  return page.evaluate(() => ({
    lang: document.documentElement.lang,
    heading: document.getElementById('run-heading').textContent,
    pressed: Array.from(document.querySelectorAll('[data-language][aria-pressed=true]'),
                        (button) => button.dataset.language),
  }));
}

const asChinese = { lang: 'zh-CN', heading: chinese, pressed: ['zh'] };
const asEnglish = { lang: 'en', heading: english, pressed: ['en'] };

const cases = {
  // Chinese for a browser whose first language of the two is Chinese, of any region; else English.
  async follows() {
    for (const [locale, languages, expected] of [
      ['zh-CN', null, asChinese], ['zh-TW', null, asChinese], ['zh', null, asChinese],
      ['en-GB', null, asEnglish], ['fr-FR', null, asEnglish], ['ja-JP', null, asEnglish],
      ['fr-FR', ['fr-FR', 'zh-CN', 'en-US'], asChinese],
      ['zh-CN', ['de-DE', 'en-US', 'zh-CN'], asEnglish],
    ]) {
      const initScript = languages ? `Object.defineProperty(Navigator.prototype, 'languages',
        { get: () => ${JSON.stringify(languages)} });` : undefined;
      await withPage({ locale, initScript }, async (page) => {
        expectEqual(await chosen(page), expected,
                    `the page for ${languages ? languages.join(', ') : locale}`);
      });
    }
  },
  // The switch changes every text at once, the explorer's and the run's too; the choice outlives a
  // reload from disk, and a browser that keeps nothing for a page still gets the switch.
  async switch() {
    await withPage({}, async (page) => {
      await atThePause(page);
      expectEqual(await chosen(page), asEnglish, 'the page at first');
      const before = await programOutput(page);
      // The hint names the pause's prompt as the page shows it, in either language.
      const hint = () => page.evaluate(() => [document.getElementById('console-hint').textContent,
                                              document.getElementById('prompt').textContent]);
      let [said, prompt] = await hint();
      expectEqual(said.includes(`“${prompt}”`), true, `the hint "${said}" names "${prompt}"`);
      await page.locator('[data-language=zh]').click();
      expectEqual(await chosen(page), asChinese, 'the page after the switch to Chinese');
      [said, prompt] = await hint();
      expectEqual(said.includes(`出现“${prompt}”后`), true, `the hint "${said}" names "${prompt}"`);
      expectEqual(await page.$eval('#gbk-view th:nth-child(2)', (th) => th.textContent),
                  table.columnElement.zh, "the explorer's column, switched");
      expectEqual(await programOutput(page), before, "the program's output, switched");
      await page.locator('#console').click();
      await page.waitForFunction(() => window.orderedSetDemo.phase === 'exited');
      await page.locator('[data-language=en]').click();
      expectEqual(await page.$eval('#status', (status) => status.textContent),
                  'The program ended with exit status 0.', 'the end of the run, switched back');
      // Once the program has ended, the hint no longer asks for a key.
      expectEqual(await page.$eval('#console-hint', (hint) => hint.textContent),
                  table.consoleHintEnded.en, 'the hint after the end, switched back');
      await page.locator('[data-language=zh]').click();
      await page.reload();
      await atThePause(page);
      expectEqual(await chosen(page), asChinese, 'the page reloaded after the switch');
      expectEqual(await programOutput(page), { text: before.text, lang: 'zh-CN' },
                  "the program's output in Chinese");
    });
    // A fresh browser remembers nothing: the browser's language again.
    await withPage({}, async (page) => {
      expectEqual(await chosen(page), asEnglish, 'the page in a fresh browser');
    });
    const noStorage = `Object.defineProperty(window, 'localStorage',
      { get() { throw new DOMException('no storage here', 'SecurityError'); } });`;
    await withPage({ initScript: noStorage, locale: 'zh-CN' }, async (page) => {
      expectEqual(await chosen(page), asChinese, 'the page with no storage');
      await page.locator('[data-language=en]').click();
      expectEqual(await chosen(page), asEnglish, 'the page with no storage, switched');
    });
  },
  // In each language, opened in it and switched to it: no text of the other, or of neither.
  async 'one-language'() {
    for (const [locale, language, other] of [['en-US', 'en', 'zh'], ['zh-CN', 'zh', 'en']]) {
      await withPage({ locale }, async (page) => {
        await expectOneLanguage(page, language, 'opened in it');
      });
      await withPage({ locale }, async (page) => {
        await atThePause(page);
        await page.locator(`[data-language=${other}]`).click();
        await page.locator(`[data-language=${language}]`).click();
        await page.locator(`[data-language=${other}]`).click();
        await expectOneLanguage(page, other, 'switched to it');
      });
    }
  },
  // Without WebAssembly (Chromium's --jitless turns it off, as a phone's locked-down mode does):
  // the page writes its texts all the same, in either language, says so in the console and in the
  // explorer's views, and still reads a paste back to the program's lines.
  async 'no-webassembly'() {
    const cp437 = iconv(golden, 'CP437', 'UTF-8').toString('utf8');
    const goldenText = iconv(golden, 'GBK', 'UTF-8').toString('utf8');
    for (const [locale, language, other] of [['en-US', 'en', 'zh'], ['zh-CN', 'zh', 'en']]) {
      await withPage({ locale, chromiumArgs: ['--js-flags=--jitless'] }, async (page) => {
        expectEqual(await page.evaluate(() => typeof WebAssembly), 'undefined',
                    'WebAssembly in a browser run with --jitless');
        for (const shown of [language, other]) {
          if (shown !== language) {
            await page.locator(`[data-language=${shown}]`).click();
          }
          expectEqual(await page.evaluate(() => [
            window.orderedSetDemo.phase,
            document.querySelector('#console .status-note').textContent,
            document.querySelector('#console .status-note').closest('[lang]').lang,
            document.getElementById('gbk-view').textContent,
            document.getElementById('utf8-view').textContent,
            document.getElementById('console-hint').hidden,
          ]), ['unable', table.noWebAssembly[shown], tags[shown], table.explorerCannotRun[shown],
               table.explorerCannotRun[shown], true], `the page in ${shown}, opened in ${language}`);
          for (const stray of await strays(page, shown)) {
            fail(`without WebAssembly, ${shown}, opened in ${language}: ${stray}`);
          }
        }
        await paste(page, cp437);
        expectEqual(await page.evaluate(() => [
          document.getElementById('reading').dataset.kind,
          document.querySelector('#reading pre.recovered').textContent]),
        ['recovered', goldenText], 'code page 437 pasted without WebAssembly');
      });
    }
  },
  // WebAssembly that the browser will not instantiate: the console says so in the page's words,
  // in the page's language and its lang, with the browser's error.
  async unprepared() {
    const refuse = `WebAssembly.Instance = function () {
      throw new WebAssembly.LinkError('refused by the test');
    };`;
    await withPage({ initScript: refuse }, async (page) => {
      await page.waitForFunction(() => window.orderedSetDemo.phase === 'failed', null,
                                 { timeout: 60000 });
      for (const language of ['en', 'zh']) {
        if (language === 'zh') {
          await page.locator('[data-language=zh]').click();
        }
        const said = await page.evaluate(() => {
          const note = document.querySelector('#console .status-note');
          return [note.closest('[lang]').lang, note.textContent,
                  note.querySelector('[translate="no"]').lang];
        });
        const words = table.notPrepared[language].replace('{error}', '');
        expectEqual([said[0], said[1].startsWith(words), said[1].includes('refused by the test'),
                     said[2]], [tags[language], true, true, 'en'],
                    `the console's note in ${language}: ${said[1]}`);
        for (const stray of await strays(page, language)) {
          fail(`unprepared, ${language}: ${stray}`);
        }
      }
    });
  },
};

const which = process.argv[2];
if (!cases[which]) {
  console.error(`usage: node language_test.js ${Object.keys(cases).join('|')}`);
  process.exit(2);
}
main(cases[which]);
