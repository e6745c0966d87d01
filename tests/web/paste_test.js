// "Paste what you see": the garbled lines that each screen makes of the program's bytes, made by
// iconv from the golden file, pasted into the page; the page must name the decoder and give back
// the program's lines (iconv's GBK bytes of them the golden file's, byte for byte), or say that the
// bytes are lost; its tables of code pages 437 and 850 must be iconv's, code for code; any text at
// all gets an answer; and the box and the answer fit a phone's screen and a desktop's.
// Usage: node paste_test.js tables|recovered|latin|utf8-on-936|chinese|lost|pause|strange|fit
'use strict';

const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { withPage, main, fail, expectEqual, pasteInto } = require('./browser');
const { iconv, readReplacing } = require('./mojibake');

const golden = fs.readFileSync(process.env.EXPECTED_OUTPUT);
const goldenText = iconv(golden, 'GBK', 'UTF-8').toString('utf8');

// The page's reading of the text, pasted into its box: the kind, each reading's decoders, the
// lines it gives back, and the links of its sections, with what the view says.
async function paste(page, text) {
  await pasteInto(page, text);
  return page.evaluate(() => {
    const view = document.getElementById('reading');
    return {
      kind: view.dataset.kind,
      readings: Array.from(view.querySelectorAll('.result'), (result) => ({
        decoders: result.dataset.decoders,
        text: result.querySelector('pre.recovered').textContent,
      })),
      links: Array.from(view.querySelectorAll('a'), (a) => a.getAttribute('href')),
      said: view.textContent,
    };
  });
}

// Pasted as a screen shows them, the program's whole output must come back, as the golden bytes
// once iconv encodes it as GBK, through the one decoder named, linked to its section.
async function expectRecovered(page, pasted, decoders, section, what) {
  const read = await paste(page, pasted);
  expectEqual(read.kind, 'recovered', `the kind of reading of ${what}`);
  if (read.readings.length === 0) {
    return;
  }
  expectEqual(read.readings.map((r) => r.decoders), [decoders], `the decoders named for ${what}`);
  const back = iconv(Buffer.from(read.readings[0].text, 'utf8'), 'UTF-8', 'GBK');
  expectEqual(back.toString('hex'), golden.toString('hex'),
              `the GBK bytes of the lines read back from ${what}`);
  expectEqual(read.links, [`what-you-see.en.html#${section}`], `the links for ${what}`);
}

const cases = {
  // Each code page's 256 characters against iconv's, code for code.
  async tables() {
    await withPage({}, async (page) => {
      for (const [name, iconvName] of [['cp437', 'CP437'], ['cp850', 'CP850']]) {
        const table = await page.evaluate((which) => pasteReader.codePage(which), name);
        expectEqual(table.length, 256, `the number of codes of ${name}`);
        const bytes = Buffer.from(Array.from({ length: 256 }, (unused, byte) => byte));
        const theirs = Array.from(iconv(bytes, iconvName, 'UTF-8').toString('utf8'));
        theirs.forEach((character, byte) => {
          if (table[byte] !== character) {
            fail(`${name} ${byte.toString(16).toUpperCase()}: iconv U+` +
                 `${character.codePointAt(0).toString(16).toUpperCase()}, the page ` +
                 `${table[byte] === undefined ? 'nothing' : 'U+' + table[byte].codePointAt(0)
                   .toString(16).toUpperCase()}`);
          }
        });
      }
    });
  },
  // The program's output as code pages 437 and 850, Latin-1 and windows-1252 show it (which, for
  // these bytes, show it alike), read back whole.
  async recovered() {
    await withPage({}, async (page) => {
      await expectRecovered(page, iconv(golden, 'CP437', 'UTF-8').toString('utf8'), 'cp437',
                            'cp437', 'code page 437');
      await expectRecovered(page, iconv(golden, 'CP850', 'UTF-8').toString('utf8'), 'cp850',
                            'cp850', 'code page 850');
      for (const latin of ['ISO-8859-1', 'WINDOWS-1252']) {
        await expectRecovered(page, iconv(golden, latin, 'UTF-8').toString('utf8'),
                              'latin1-or-windows-1252', 'cp1252', latin);
      }
      // In Chinese, the link goes to the Chinese page, to the same section.
      await page.locator('[data-language=zh]').click();
      const read = await page.evaluate(() => Array.from(document.querySelectorAll('#reading a'),
                                                         (a) => a.getAttribute('href')));
      expectEqual(read, ['what-you-see.zh.html#cp1252'], 'the link, with the page in Chinese');
    });
  },
  // Bytes 0x80 to 0x9F: Latin-1 shows them as control characters, windows-1252 as characters of
  // its own but for five that it leaves out (0x81, 0x8D, 0x8F, 0x90, 0x9D), which the browser's
  // windows-1252 shows as Latin-1's control characters. Both lead back to the bytes; a control
  // character lost in the copying loses its character, said so.
  async latin() {
    // The program's first line, each time with one more character whose trail byte is one of 80
    // to 9F (the lead B0: 皜 to 盁). GB2312's common characters have no such byte, only GBK's
    // others do.
    const first = golden.subarray(0, golden.indexOf(0x0a));
    const lines = [];
    for (let trail = 0x80; trail <= 0x9f; trail++) {
      lines.push(first, Buffer.of(0xb0, trail, 0x0a));
    }
    const chinese = Buffer.concat(lines);
    const text = iconv(chinese, 'GBK', 'UTF-8').toString('utf8');
    const asLatin1 = iconv(chinese, 'ISO-8859-1', 'UTF-8').toString('utf8');
    // windows-1252 by iconv, byte by byte, where it has the byte; Latin-1's control elsewhere.
    const asWindows1252 = Array.from(chinese, (byte) => {
      const one = spawnSync('iconv', ['-f', 'WINDOWS-1252', '-t', 'UTF-8'],
                            { input: Buffer.of(byte) });
      return one.status === 0 ? one.stdout.toString('utf8') : String.fromCharCode(byte);
    }).join('');
    const holes = Array.from(asWindows1252).filter((c) => c.charCodeAt(0) >= 0x80 &&
                                                     c.charCodeAt(0) <= 0x9f);
    expectEqual(holes.map((c) => c.charCodeAt(0).toString(16)), ['81', '8d', '8f', '90', '9d'],
                "the bytes that iconv's windows-1252 leaves out");
    await withPage({}, async (page) => {
      for (const [pasted, decoders, what] of [[asLatin1, 'latin1', 'Latin-1'],
                                              [asWindows1252, 'windows-1252', 'windows-1252']]) {
        const read = await paste(page, pasted);
        expectEqual([read.kind, read.readings.map((r) => [r.decoders, r.text])],
                    ['recovered', [[decoders, text]]], `the reading of ${what}`);
      }
      // Copied without its control characters, the Latin-1 text loses some characters; the page
      // says how many, marks each, and tells why.
      const dropped = asLatin1.replace(/[\u0080-\u009f]/g, '');
      const read = await paste(page, dropped);
      expectEqual(read.kind, 'recovered', 'the reading of Latin-1 without its controls');
      if (read.readings.length > 0 && !read.readings[0].text.includes('\ufffd')) {
        fail(`Latin-1 without its controls read as ${read.readings[0].text}, with no mark`);
      }
      if (!/0x80 to 0x9F/.test(read.said)) {
        fail(`the page does not say why characters are missing: ${read.said}`);
      }
    });
  },
  // A program saved as UTF-8, its lines read by a console in code page 936: everything but the
  // characters that the console replaced comes back, in place, and only those are marked. The
  // console's own form (the web's GBK decoder, here node's, which shows the user-defined codes as
  // private use characters and 0x80 as the euro sign, as code page 936 does) and Python's GB18030
  // (the docs' command, which makes the first line so) lose only the characters they show as
  // U+FFFD; iconv's GBK, which knows no user-defined codes, loses more, at most two a mark.
  async 'utf8-on-936'() {
    const utf8Bytes = Buffer.from(goldenText, 'utf8');
    const gb18030 = (bytes) => {
      const run = spawnSync('python3', ['-c',
        'import sys; sys.stdout.write(sys.stdin.buffer.read().decode("gb18030", "replace"))'],
      { input: bytes, encoding: 'utf8' });
      if (run.status !== 0) {
        throw new Error(`python3 ended with status ${run.status}: ${run.stderr}${run.error || ''}`);
      }
      return run.stdout;
    };
    const firstLine = goldenText.slice(0, goldenText.indexOf('\n'));
    const forms = [
      ["the console's first line", gb18030(Buffer.from(firstLine, 'utf8')), 0],
      ["the console's output", new TextDecoder('gbk').decode(utf8Bytes), 1],
      ["Python's GB18030 of the output", gb18030(utf8Bytes), 1],
      ["iconv's GBK of the output", readReplacing(utf8Bytes, 'GBK'), 2],
    ];
    const privateUse = (text) => (text.match(/[\ue000-\uf8ff]/g) || []).length;
    if (privateUse(forms[0][1]) !== 2 || privateUse(forms[1][1]) === 0 ||
        !forms[1][1].includes('\u20ac') || !forms[3][1].includes('\ufffd')) {
      throw new Error('the fixtures lack what they test: private use characters, the euro sign, ' +
                      'a replacement character');
    }
    await withPage({}, async (page) => {
      for (const [what, shown, most] of forms) {
        const read = await paste(page, shown);
        expectEqual([read.kind, read.readings.map((r) => r.decoders)], ['recovered', ['utf8-on-gbk']],
                    `the reading of ${what}`);
        expectEqual(read.links, ['what-you-see.en.html#utf8-source-on-936',
                                 'what-you-see.en.html#utf8-source-order'], `the links of ${what}`);
        if (read.readings.length === 0) {
          continue;
        }
        const back = read.readings[0].text;
        const original = most === 0 ? firstLine : goldenText;
        if (most === 0) {
          // Whole: the text, and its GBK bytes the golden file's first line.
          expectEqual(back, firstLine, `${what}, read back`);
          if (back === firstLine) {
            expectEqual(iconv(Buffer.from(back, 'utf8'), 'UTF-8', 'GBK').toString('hex'),
                        golden.subarray(0, golden.indexOf(0x0a)).toString('hex'),
                        `the GBK bytes of ${what}, read back`);
          }
          continue;
        }
        // Each run of marks stands for characters above ASCII, at most `most` a mark; all else must
        // be the program's text as it is.
        const pattern = back.split(/(\ufffd+)/).map((part, i) => (i % 2 ?
          `[^\\x00-\\x7f]{1,${most * part.length}}` : part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')))
          .join('');
        if (!new RegExp(`^${pattern}$`).test(original)) {
          fail(`${what}: the lines read back do not match the program's:\n${back}`);
        }
        const marks = (back.match(/\ufffd/g) || []).length;
        const shownMarks = (shown.match(/\ufffd/g) || []).length;
        const chinese = (original.match(/[^\x00-\x7f]/g) || []).length;
        const kept = (back.match(/[^\x00-\x7f\ufffd]/g) || []).length;
        if (most === 1 && (marks > shownMarks || chinese - kept > shownMarks)) {
          fail(`${what}: ${chinese - kept} characters lost and ${marks} marked, where the ` +
               `console showed ${shownMarks} replacement characters`);
        }
        if (kept * 2 < chinese) {
          fail(`${what}: only ${kept} of ${chinese} characters above ASCII came back`);
        }
        if (!read.said.includes(`the console could not decode the bytes and showed �: ${marks};`)) {
          fail(`${what}: the page does not say how many places the console lost: ${read.said}`);
        }
      }
      // The last reading, iconv's, in Chinese.
      await page.locator('[data-language=zh]').click();
      const said = await page.evaluate(() => document.getElementById('reading').textContent);
      if (!/控制台有 [1-9]\d* 处无法解码/.test(said)) {
        fail(`in Chinese the page does not say how many places the console lost: ${said}`);
      }
    });
  },
  // Readable Chinese: nothing to recover, but the order may still be UTF-8's, and the page points
  // to why, in the page's language; the program's lines and a UTF-8 copy's alike.
  async chinese() {
    const utf8Order = goldenText.replace('陈宇\t郭斌\t马骏\t孙杰\t杨敏', '孙杰\t杨敏\t郭斌\t陈宇\t马骏')
      .replace(/马骏\n$/, '陈宇\n');
    if (utf8Order === goldenText) {
      throw new Error("the golden file's names are not where this test looks for them");
    }
    await withPage({}, async (page) => {
      for (const [what, text] of [["the program's lines", goldenText],
                                  ["a UTF-8 copy's lines", utf8Order]]) {
        const read = await paste(page, text);
        expectEqual([read.kind, read.links], ['chinese', ['what-you-see.en.html#utf8-source-order']],
                    `the reading of ${what}`);
      }
      await page.locator('[data-language=zh]').click();
      const links = await page.evaluate(() => Array.from(document.querySelectorAll('#reading a'),
                                                          (a) => a.getAttribute('href')));
      expectEqual(links, ['what-you-see.zh.html#utf8-source-order'], 'the link, in Chinese');
    });
  },
  // GBK bytes shown by a UTF-8 screen: the page says plainly that they are lost, and links to the
  // fix, in the page's language.
  async lost() {
    const shown = readReplacing(golden, 'UTF-8');
    await withPage({}, async (page) => {
      let read = await paste(page, shown);
      expectEqual([read.kind, read.readings.length, read.links],
                  ['lost', 0, ['what-you-see.en.html#lost-bytes']], 'the reading of lost bytes');
      if (!read.said.includes('cannot be turned back into Chinese')) {
        fail(`the page does not say that the bytes are lost: ${read.said}`);
      }
      await page.locator('[data-language=zh]').click();
      read = await page.evaluate(() => [document.getElementById('reading').textContent,
                                        document.querySelector('#reading a').getAttribute('href')]);
      if (!read[0].includes('无法还原成中文') || read[1] !== 'what-you-see.zh.html#lost-bytes') {
        fail(`in Chinese the page says ${read[0]} and links to ${read[1]}`);
      }
    });
  },
  // A line that says the command interpreter has no pause gets its own link, beside the lines read
  // back and on its own.
  async pause() {
    const lines = iconv(golden, 'CP437', 'UTF-8').toString('utf8');
    await withPage({}, async (page) => {
      for (const [pasted, kind, links] of [
        [`${lines}sh: 1: pause: not found\n`, 'recovered',
         ['what-you-see.en.html#cp437', 'what-you-see.en.html#pause-not-found']],
        ['sh: pause: command not found', 'ascii', ['what-you-see.en.html#pause-not-found']],
        ["'pause' is not recognized as an internal or external command,", 'ascii',
         ['what-you-see.en.html#pause-not-found']],
        [`${lines}Press any key to continue . . .`, 'recovered', ['what-you-see.en.html#cp437']],
      ]) {
        const read = await paste(page, pasted);
        expectEqual([read.kind, read.links], [kind, links], `the reading of ${pasted.slice(-32)}`);
      }
    });
  },
  // Any text gets an answer: a clear message, no error, whatever it holds and however long.
  async strange() {
    // 1 MB of random code points, lone surrogates, NUL and emoji among them, the same each run:
    // the generator starts from a fixed state.
    let state = 2024;
    const random = () => {
      state = (state * 1103515245 + 12345) % 2147483648;
      return state / 2147483648;
    };
    const pick = () => {
      const r = random();
      if (r < 0.05) return '\n';
      if (r < 0.1) return '\0';
      if (r < 0.15) return String.fromCharCode(0xd800 + Math.floor(random() * 0x800));
      if (r < 0.2) return String.fromCodePoint(0x1f600 + Math.floor(random() * 80));
      if (r < 0.3) return '\ufffd';
      return String.fromCodePoint(Math.floor(random() * 0x10000)).replace(/[\ud800-\udfff]/, 'x');
    };
    let megabyte = '';
    while (megabyte.length < 1 << 20) {
      megabyte += pick();
    }
    const cp437 = iconv(golden, 'CP437', 'UTF-8').toString('utf8');
    const long437 = cp437.repeat(Math.ceil((1 << 20) / cp437.length));
    const texts = [
      ['1 MB of random text', megabyte, null],
      ['1 MB of code page 437', long437, 'recovered'],
      ['one line of 1 MB of code page 437', long437.replace(/\n/g, ' '), 'recovered'],
      ['NUL', '\0', 'ascii'],
      ['a lone surrogate', '\ud800', 'unknown'],
      // Its line is kept as pasted, and the others read back.
      ['a lone low surrogate among mojibake', `\udc00${cp437}`, 'recovered'],
      ['an emoji', '😀', 'unknown'],
      ['Chinese', goldenText, 'chinese'],
      ['French', 'Crème brûlée à la française\n', 'not-chinese'],
      // A UTF-8 "£5" shown as Latin-1: its two bytes are one GBK character, 拢, by chance; one
      // character is no Chinese text, and the page must not offer it as the program's.
      ['one character by chance', 'Â£5 for the book', 'not-chinese'],
      ['nothing', '', 'nothing'],
      ['spaces', ' \n\t ', 'nothing'],
      ['replacement characters', '\ufffd\ufffd\ufffd', 'lost'],
    ];
    await withPage({}, async (page) => {
      for (const [what, text, kind] of texts) {
        const read = await paste(page, text);
        if (kind !== null) {
          expectEqual(read.kind, kind, `the kind of reading of ${what}`);
        }
        if (read.said.trim() === '') {
          fail(`${what}: the page says nothing`);
        }
        if (read.kind === 'failed') {
          fail(`${what}: the page could not read it: ${read.said}`);
        }
      }
      const long = await paste(page, long437);
      if (long.readings.length > 0 && long.readings[0].text.length !==
          goldenText.length * Math.ceil((1 << 20) / cp437.length)) {
        fail('the 1 MB of code page 437 did not come back whole');
      }
    });
  },
  // The box and the answer at a phone's size and a desktop's, in both languages, with the whole
  // output and with a long line pasted: on the screen when scrolled to, and nothing to scroll
  // across. The screenshots are left in SCREENSHOTS.
  async fit() {
    const cp437 = iconv(golden, 'CP437', 'UTF-8').toString('utf8');
    const sizes = [['phone', { viewport: { width: 390, height: 844 }, hasTouch: true,
                               isMobile: true }],
                   ['desktop', { viewport: { width: 1280, height: 800 } }]];
    for (const [size, options] of sizes) {
      // A phone's browser widens its page to content wider than the screen: the screen's width is
      // the one set, not the page's.
      const screenWidth = options.viewport.width;
      for (const locale of ['en-US', 'zh-CN']) {
        await withPage({ ...options, locale }, async (page) => {
          for (const [what, text] of [['the output', cp437],
                                      ['a long line', cp437.replace(/\n/g, '').repeat(20)]]) {
            await paste(page, text);
            for (const selector of ['#pasted', '#reading pre.recovered', '#reading p']) {
              await page.locator(selector).first().scrollIntoViewIfNeeded();
              const where = await page.$eval(selector, (element) => {
                const rect = element.getBoundingClientRect();
                return { left: rect.left, right: rect.right, top: rect.top, height: rect.height,
                         screen: innerHeight };
              });
              if (where.left < 0 || where.right > screenWidth || where.top < 0 ||
                  where.top >= where.screen || where.height === 0) {
                fail(`${size}, ${locale}, ${what}: ${selector} is not on the screen: ` +
                     JSON.stringify(where));
              }
            }
            const wide = await page.evaluate(() => Math.max(document.documentElement.scrollWidth,
                                                            innerWidth));
            if (wide > screenWidth) {
              fail(`${size}, ${locale}, ${what}: the page is ${wide} pixels wide in ${screenWidth}`);
            }
          }
          await paste(page, cp437);
          if (process.env.SCREENSHOTS) {
            fs.mkdirSync(process.env.SCREENSHOTS, { recursive: true });
            await page.locator('#paste').scrollIntoViewIfNeeded();
            await page.screenshot({ path: path.join(process.env.SCREENSHOTS,
                                                    `paste-${size}-${locale}.png`) });
            await page.screenshot({ path: path.join(process.env.SCREENSHOTS,
                                                    `page-${size}-${locale}.png`), fullPage: true });
          }
        });
      }
    }
  },
};

const which = process.argv[2];
if (!cases[which]) {
  console.error(`usage: node paste_test.js ${Object.keys(cases).join('|')}`);
  process.exit(2);
}
main(cases[which]);
