// Usage: node bench/page_load.js RUNS EXPECTED_OUTPUT (bench/page.sh sets its environment)
// Prints the page's size and the median times to its last line and prompt, the floor's and the
// page's, and their ratio. Each run opens its page in a fresh browser context, from disk.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { pathToFileURL } = require('url');
// The browser as the page's tests start it.
const { launchChromium } = require('../tests/web/browser');

const runs = Number(process.argv[2]);
const expectedOutput = process.argv[3];
const pageDirectory = process.env.PAGE_DIRECTORY;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The floor: the program's lines, as iconv decodes them, and the prompt, in a page of plain HTML
// with the page's own style sheet; it notes the time once they are parsed.
function writeFloor(folder) {
  const text = execFileSync('iconv', ['-f', 'GBK', '-t', 'UTF-8', expectedOutput]).toString('utf8');
  const escaped = text.replace(/&/g, '&amp;').replace(/</g, '&lt;');
  fs.copyFileSync(path.join(pageDirectory, 'page.css'), path.join(folder, 'page.css'));
  fs.writeFileSync(path.join(folder, 'index.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>floor</title>
<link rel="stylesheet" href="page.css"></head><body>
<div class="console"><pre lang="zh-CN">${escaped}</pre><p>Press any key to go on.</p></div>
<script>window.linesShownAt = performance.now();</script>
</body></html>
`);
  return pathToFileURL(path.join(folder, 'index.html')).href;
}

async function main() {
  if (!(runs > 0) || !expectedOutput || !pageDirectory) {
    throw new Error('usage: node bench/page_load.js RUNS EXPECTED_OUTPUT, with PAGE_DIRECTORY set');
  }
  const files = fs.readdirSync(pageDirectory);
  const size = files.reduce((sum, file) => sum + fs.statSync(path.join(pageDirectory, file)).size, 0);
  const floorFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'page-floor-'));
  const floorUrl = writeFloor(floorFolder);
  const pageUrl = pathToFileURL(path.join(pageDirectory, 'index.html')).href;

  const browser = await launchChromium();
  const times = { floor: [], page: [] };
  try {
    for (let run = 0; run < runs + 1; run++) {
      for (const [which, url, mark] of [
        ['floor', floorUrl, () => window.linesShownAt],
        ['page', pageUrl, () => window.orderedSetDemo && window.orderedSetDemo.promptShownAt],
      ]) {
        const context = await browser.newContext();
        const page = await context.newPage();
        await page.goto(url);
        const shown = await (await page.waitForFunction(mark, null, { timeout: 60000 })).jsonValue();
        if (run > 0) {
          times[which].push(shown); // the first round warms the browser up and is not counted
        }
        await context.close();
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(floorFolder, { recursive: true, force: true });
  }
  const floor = median(times.floor);
  const page = median(times.page);
  console.log(`page size: ${size} bytes in ${files.length} files (${(size / 1024).toFixed(1)} KiB)`);
  console.log(`median time to the last line and the prompt, floor: ${floor.toFixed(1)} ms`);
  console.log(`median time to the last line and the prompt, page:  ${page.toFixed(1)} ms`);
  console.log(`median ratio page / floor: ${(page / floor).toFixed(2)} (${runs} runs each)`);
}

main().catch((error) => {
  console.error(error && error.stack ? error.stack : String(error));
  process.exitCode = 1;
});
