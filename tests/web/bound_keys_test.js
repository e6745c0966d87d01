// The explorer of bounds against the table of keys whose answers a native set gave: every key
// typed into the page must get the same lower_bound and upper_bound in both views, equal_range
// must be the pair of them, and a key that GBK cannot hold must get a message, not an answer.
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { withPage, main, fail, expectEqual } = require('./browser');

const rows = fs
  .readFileSync(path.join(__dirname, 'bound-keys.tsv'), 'utf8')
  .split('\n')
  .filter((line) => line !== '' && !line.startsWith('#'))
  .map((line) => {
    const [label, key, gbkLower, gbkUpper, utf8Lower, utf8Upper] = line.split('\t');
    return { label, key, gbk: [gbkLower, gbkUpper], utf8: [utf8Lower, utf8Upper] };
  });

// The key's GBK bytes by the C library's converter, outside the browser; null where it has none.
function gbkByIconv(key) {
  try {
    return Array.from(execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GBK'], { input: key,
                                                                             stdio: 'pipe' }));
  } catch (noBytes) {
    return null;
  }
}

// What the page answered for the key now in the box, each answer named as the table names it.
function answers(page) {
  return page.evaluate(() => {
    const explored = window.orderedSetDemo.explored;
    const decoders = { gbk: new TextDecoder('gbk'), utf8: new TextDecoder('utf-8') };
    const named = (view) => {
      const answer = explored[view];
      if (answer.missing !== undefined) {
        return { bounds: ['not in GBK', 'not in GBK'], range: null, key: null };
      }
      const name = (position) =>
        position < answer.names.length ? decoders[view].decode(answer.names[position]) : 'end()';
      return { bounds: [name(answer.lower), name(answer.upper)],
               range: [answer.first === answer.lower, answer.second === answer.upper],
               key: answer.key ? Array.from(answer.key) : null };
    };
    // The drawing: the element (or end()) of the row marked [ and of the row marked ).
    const drawn = (id) => {
      const marked = { '[': [], ')': [] };
      for (const row of document.querySelectorAll(`#${id} tbody tr`)) {
        const [mark, element] = row.cells;
        for (const sign of Object.keys(marked)) {
          if (mark.textContent.includes(sign)) {
            marked[sign].push(element.textContent);
          }
        }
      }
      return [marked['['].join(' and '), marked[')'].join(' and ')];
    };
    return { gbk: named('gbk'), utf8: named('utf8'), gbkDrawn: drawn('gbk-view'),
             utf8Drawn: drawn('utf8-view'),
             alert: (document.querySelector('#gbk-view [role=alert]') || {}).textContent || null };
  });
}

main(async () => {
  await withPage({}, async (page) => {
    await page.waitForFunction(() => document.body.dataset.explorer === 'ready');
    for (const row of rows) {
      await page.locator('#key').fill(row.key);
      const got = await answers(page);
      expectEqual(got.gbk.key, gbkByIconv(row.key), `the GBK bytes of ${row.label} (${row.key})`);
      expectEqual(got.gbk.bounds, row.gbk, `GBK bounds of ${row.label} (${row.key})`);
      expectEqual(got.utf8.bounds, row.utf8, `UTF-8 bounds of ${row.label} (${row.key})`);
      if (row.gbk[0] === 'not in GBK') {
        if (!got.alert || !got.alert.includes(row.key)) {
          fail(`no message naming ${row.key} for a key GBK lacks: ${got.alert}`);
        }
      } else {
        expectEqual(got.gbk.range, [true, true], `GBK equal_range of ${row.label}`);
        expectEqual(got.gbkDrawn, row.gbk, `the GBK view's [ and ) for ${row.label}`);
      }
      expectEqual(got.utf8.range, [true, true], `UTF-8 equal_range of ${row.label}`);
      expectEqual(got.utf8Drawn, row.utf8, `the UTF-8 view's [ and ) for ${row.label}`);
    }
  });
});
