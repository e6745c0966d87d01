// The page's GBK encoder, learnt from the browser's decoder, against the C library's converter,
// both ways, for every character of Unicode's first plane and a few beyond it: each character that
// iconv's GBK encodes must get iconv's bytes from the page, and each that iconv refuses must be
// refused by the page. (The browser's GBK is GB18030's two-byte table: it has some two thousand
// characters that code page 936 lacks, and the page must leave them out.)
'use strict';

const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { withPage, main, fail, expectEqual } = require('./browser');

// Every character above ASCII of the first plane but the surrogates, and some of the planes beyond.
function charactersToAsk() {
  const characters = [];
  for (let code = 0x80; code <= 0xffff; code++) {
    if (code < 0xd800 || code > 0xdfff) {
      characters.push(String.fromCodePoint(code));
    }
  }
  for (const code of [0x10000, 0x1f600, 0x20000, 0x2a6d6, 0xf0000, 0x10ffff]) {
    characters.push(String.fromCodePoint(code));
  }
  return characters;
}

// iconv's GBK bytes of each character, or null where it has none: the characters go one a line,
// and -c drops a character that GBK lacks, which leaves its line empty (no GBK byte is a line
// feed). Having dropped one, the iconv of glibc 2.41 ends with status 1 (that of 2.36 with 0),
// silently; when iconv fails for any other reason it says why on standard error, and so fails this.
function bytesByIconv(characters) {
  const run = spawnSync('iconv', ['-c', '-f', 'UTF-8', '-t', 'GBK'],
                        { input: characters.join('\n') + '\n', maxBuffer: 1 << 24 });
  const complaint = run.stderr ? run.stderr.toString() : '';
  if (run.error || complaint !== '' || (run.status !== 0 && run.status !== 1)) {
    throw new Error(`iconv ended with status ${run.status}, signal ${run.signal}: ` +
                    `${complaint}${run.error || ''}`);
  }
  const encoded = run.stdout;
  const lines = [];
  let start = 0;
  for (let i = 0; i < encoded.length; i++) {
    if (encoded[i] === 0x0a) {
      lines.push(start === i ? null : Array.from(encoded.subarray(start, i)));
      start = i + 1;
    }
  }
  if (lines.length !== characters.length) {
    throw new Error(`iconv gave ${lines.length} lines for ${characters.length} characters`);
  }
  return lines;
}

function described(character) {
  return `${character} U+${character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`;
}

// How many times a fresh copy of the page's encoder calls the browser's decoder to learn its table:
// once for all the codes, not once a code, which keeps a key waiting while it learns.
function decoderCallsToLearn(page) {
  // The page's script holds it as it is; a fresh copy learns from the start.
  const source = fs.readFileSync(path.join(__dirname, '../../platform/web/page/gbk_encoder.js'), 'utf8');
  return page.evaluate((text) => {
    const decode = TextDecoder.prototype.decode;
    let calls = 0;
    TextDecoder.prototype.decode = function (...input) {
      calls++;
      return decode.apply(this, input);
    };
    try {
      const fresh = new Function(`${text}\nreturn gbkEncoder;`)();
      fresh.encode('\u90ed'); // 郭, which makes it learn
    } finally {
      TextDecoder.prototype.decode = decode;
    }
    return calls;
  }, source);
}

main(async () => {
  const characters = charactersToAsk();
  const expected = bytesByIconv(characters);
  const inIconvsGbk = expected.filter((bytes) => bytes !== null).length;
  if (inIconvsGbk < 21000) {
    throw new Error(`iconv's GBK has only ${inIconvsGbk} characters above ASCII`);
  }
  await withPage({}, async (page) => {
    expectEqual(await decoderCallsToLearn(page), 1, "the decoder's calls to learn the table");
    const got = await page.evaluate((all) => all.map((character) => {
      const result = gbkEncoder.encode(character);
      return result.bytes ? Array.from(result.bytes) : null;
    }), characters);
    const wrong = { bytes: [], refused: [], encoded: [] };
    characters.forEach((character, i) => {
      const want = expected[i];
      const have = got[i];
      if (JSON.stringify(have) === JSON.stringify(want)) {
        return;
      }
      const line = `${described(character)}: iconv ${JSON.stringify(want)}, ` +
        `the page ${JSON.stringify(have)}`;
      wrong[want === null ? 'encoded' : have === null ? 'refused' : 'bytes'].push(line);
    });
    const report = (list, what) => {
      if (list.length > 0) {
        fail(`${list.length} characters ${what}:\n  ${list.slice(0, 12).join('\n  ')}`);
      }
    };
    report(wrong.bytes, 'get other bytes from the page than from iconv');
    report(wrong.refused, "that iconv's GBK encodes are refused by the page");
    report(wrong.encoded, "that iconv's GBK refuses get bytes from the page");
    const refused = characters.length - inIconvsGbk;
    const wrongs = wrong.bytes.length + wrong.refused.length + wrong.encoded.length;
    console.log(wrongs > 0 ? `${wrongs} of ${characters.length} characters are wrong` :
                `${inIconvsGbk} characters get iconv's bytes, ${refused} that iconv refuses are ` +
                'refused');
  });
});
