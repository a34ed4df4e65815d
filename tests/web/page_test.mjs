// The page in real headless browsers (Debian's chromium and firefox-esr,
// driven by puppeteer-core), served by python3's http.server on 127.0.0.1:
// files dropped, chosen and pasted; the controls moved by keyboard and
// pointer; the downloads compared byte for byte with monoframe-convert run
// with the same options on the same PNG files (8-bit, no colour chunks);
// every request recorded; offline reload; axe-core; a screenshot each.
// "chromium-canvas" is Chromium without video frames (WebCodecs), where the
// page reads pixels through a canvas, as in browsers that lack them.
// Usage: node page_test.mjs SITE CONVERTER OUTPUT_DIR [chromium|chromium-canvas|firefox]...
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';
import { testPictures } from './pictures.mjs';

const [site, converter, outputDir, ...asked] = process.argv.slice(2);
const browsers = asked.length ? asked : ['chromium', 'chromium-canvas', 'firefox'];
const work = mkdtempSync(join(tmpdir(), 'monoframe-web-'));
const pictures = testPictures();
for (const [name, bytes] of Object.entries(pictures)) writeFileSync(join(work, name), bytes);
writeFileSync(join(work, 'notes.txt'), 'not a picture\n');
mkdirSync(outputDir, { recursive: true });
after(() => rmSync(work, { recursive: true, force: true }));

// http.server on a port of its own; resolves once it listens.
function serve() {
  const server = spawn('/usr/bin/python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    server.stdout.on('data', (data) => {
      const port = /port (\d+)/.exec(String(data));
      if (port) resolve({ origin: `http://127.0.0.1:${port[1]}`, stop: () => server.kill() });
    });
    server.on('exit', () => reject(new Error('http.server ended')));
  });
}

async function launch(name, downloads) {
  if (name.startsWith('chromium')) {
    const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
      args: ['--no-sandbox', '--window-size=1000,1300'], defaultViewport: { width: 1000, height: 1300 } });
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    return browser;
  }
  return puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
    defaultViewport: { width: 1000, height: 1300 },
    extraPrefsFirefox: {
      'browser.download.dir': downloads, 'browser.download.folderList': 2, 'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream,image/png',
    } });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(what, condition, timeout = 10_000) {
  for (const start = Date.now(); Date.now() - start < timeout; await sleep(25)) {
    const value = await condition();
    if (value) return value;
  }
  throw new Error(`timed out waiting for ${typeof what === 'function' ? what() : what}`);
}

const status = (page) => page.$eval('#status', (element) => element.textContent);
const shownCount = (page) => page.evaluate(() => Number(document.documentElement.dataset.shown || 0));

// Runs `action`, then waits until the page has shown a new picture.
async function showsNewPicture(page, action) {
  const before = await shownCount(page);
  await action();
  let said = '';
  await until(() => `a new picture (the page says: ${said})`, async () => {
    said = await status(page);
    return (await shownCount(page)) > before;
  });
}

// Hands a file to the page the way a user does: dropped on the page, pasted, or chosen.
async function hand(page, how, name) {
  if (how === 'choose') {
    const input = await page.$('#file-input');
    await input.uploadFile(join(work, name));
    return;
  }
  const bytes = [...readFileSync(join(work, name))];
  await page.evaluate((how, name, bytes) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], name));
    const target = document.getElementById('drop-zone');
    if (how === 'drop') {
      target.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
      target.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    } else {
      target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }
  }, how, name, bytes);
}

// Clicks a download button and takes the file it saves. Chromium drops
// downloads beyond ten a second, so clicks are kept apart.
let lastDownload = 0;
async function download(page, downloads, kind, name) {
  await sleep(lastDownload + 150 - Date.now());
  lastDownload = Date.now();
  await page.click(`#downloads button[data-kind=${kind}]`);
  const path = join(downloads, name);
  await until(() => `${name} downloaded (the folder holds: ${readdirSync(downloads)})`, () => existsSync(path) &&
    !readdirSync(downloads).some((file) => /\.(part|crdownload)$/.test(file)) && statSync(path).size > 0);
  let bytes = readFileSync(path);
  for (let again = readFileSync(path); !again.equals(bytes); again = readFileSync(path)) bytes = again;
  rmSync(path);
  return bytes;
}

function converterArguments(options) {
  const args = [];
  if (options.size === 'other') args.push(`--fit=${options.width}x${options.height}`);
  else if (options.size !== 'own') args.push(`--fit=${options.size}`);
  if (options.tone === 'threshold') args.push(`--threshold=${options.threshold}`);
  else args.push(`--dither=${options.tone}`);
  if (options.invert) args.push('--invert');
  return args;
}

function converted(input, extension, args) {
  const output = join(work, `expected.${extension}`);
  const run = spawnSync(converter, [join(work, input), '-o', output, '--force', ...args], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return readFileSync(output);
}

// Moves the Make Picture controls to `options` as a pointer user does.
async function choose(page, options) {
  await showsNewPicture(page, async () => {
    await page.select('#size', options.size);
    if (options.size === 'other') {
      for (const side of ['width', 'height']) {
        await page.$eval(`#${side}`, (input, value) => {
          input.value = String(value);
          input.dispatchEvent(new Event('change', { bubbles: true }));
        }, options[side]);
      }
    }
  });
  await page.click(`input[name=tone][value=${options.tone}]`);
  if (options.tone === 'threshold') {
    await page.$eval('#threshold', (input, value) => {
      input.value = String(value);
      input.dispatchEvent(new Event('input', { bubbles: true }));
    }, options.threshold);
  }
  if (await page.$eval('#invert', (input) => input.checked) !== Boolean(options.invert)) await page.click('#invert');
}

// Each picture with options; the first handing-in of each picture says how it comes.
const cases = [
  ['photo.png', 'drop', { size: '96x65', tone: 'threshold', threshold: 128 }],
  ['photo.png', null, { size: '84x48', tone: 'floyd-steinberg' }],
  ['photo.png', null, { size: '72x28', tone: 'atkinson', invert: true }],
  ['photo.png', null, { size: 'other', width: 40, height: 100, tone: 'threshold', threshold: 90, invert: true }],
  ['grey.png', 'choose', { size: 'own', tone: 'threshold', threshold: 200 }],
  ['grey.png', null, { size: '255x255', tone: 'floyd-steinberg' }],
  ['cutout.png', 'paste', { size: 'own', tone: 'atkinson' }],
  ['cutout.png', null, { size: '72x14', tone: 'threshold', threshold: 128, invert: true }],
];

const axeSource = readFileSync(new URL('./node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');

async function axeViolations(page) {
  await page.evaluate(axeSource);
  const violations = await page.evaluate(async () =>
    (await window.axe.run(document, { resultTypes: ['violations'] })).violations
      .map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`));
  return violations;
}

for (const name of browsers) {
  describe(name, () => {
    let server;
    let browser;
    let page;
    const downloads = mkdtempSync(join(work, `${name}-downloads-`));
    const requests = [];
    const pageErrors = [];

    before(async () => {
      server = await serve();
      browser = await launch(name, downloads);
      page = await openPage();
      if (name.startsWith('chromium')) {
        // The service worker's own fetches are recorded through its target.
        browser.on('targetcreated', async (target) => {
          if (target.type() !== 'service_worker') return;
          const session = await target.createCDPSession();
          session.on('Network.requestWillBeSent', (event) => requests.push(event.request.url));
          await session.send('Network.enable');
        });
      }
    });

    // A new tab on the page, its requests and script errors recorded.
    async function openPage() {
      const tab = await browser.newPage();
      if (name === 'chromium-canvas') await tab.evaluateOnNewDocument(() => delete window.VideoFrame);
      tab.on('request', (request) => requests.push(request.url()));
      tab.on('pageerror', (error) => pageErrors.push(error.message));
      await tab.goto(`${server.origin}/`);
      await tab.waitForSelector('html[data-ready=true]');
      return tab;
    }

    after(async () => {
      await browser?.close();
      server?.stop();
    });

    test('the page is ready and says so', async () => {
      assert.match(await status(page), /^Ready\./);
      assert.equal(await page.$eval('#make', (e) => e.hidden), true);
    });

    test('an OTA bitmap is shown crisp and zoomable, with its dimension and OTA size', async () => {
      await showsNewPicture(page, () => hand(page, 'drop', 'logo.ota'));
      assert.equal(await page.$eval('#properties', (e) => e.textContent), 'Dimension: 72x14\nSize: 130 bytes');
      assert.equal(await page.$eval('#make', (e) => e.hidden), true);
      await page.$eval('#zoom', (input) => {
        input.value = '8';
        input.dispatchEvent(new Event('input', { bubbles: true }));
      });
      const box = await page.$eval('#canvas', (c) => {
        const r = c.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height };
      });
      assert.deepEqual([box.width, box.height], [576, 112]);
      const shot = join(work, `${name}-zoomed.png`);
      await page.screenshot({ path: shot, clip: box });
      // Zoomed without smoothing: every pixel on screen is pure black or white.
      const colours = spawnSync('/usr/bin/python3', ['-c',
        'import sys; from PIL import Image; print(sorted(set(Image.open(sys.argv[1]).convert("RGB").getdata())))', shot],
      { encoding: 'utf8' }).stdout.trim();
      assert.equal(colours, '[(0, 0, 0), (255, 255, 255)]');
      assert.deepEqual(await download(page, downloads, 'ota', 'logo.ota'), pictures['logo.ota']);
      assert.deepEqual(await download(page, downloads, 'bmp', 'logo.bmp'), converted('logo.ota', 'bmp', []));
      assert.deepEqual(await download(page, downloads, 'pbm', 'logo.pbm'), converted('logo.ota', 'pbm', []));
    });

    test('files that cannot be read are refused with the reason, and an icon is no OTA bitmap', async () => {
      await hand(page, 'drop', 'deep.ota');
      await until('the OTA refusal', async () => /the number of bits per pixel is not 1/.test(await status(page)));
      assert.equal(await page.$eval('#picture', (e) => e.hidden), true);
      await hand(page, 'drop', 'notes.txt');
      await until('the refusal', async () => /notes\.txt is no picture/.test(await status(page)));
      // A file that begins as an OTA bitmap does, but is a picture the browser reads.
      await showsNewPicture(page, () => hand(page, 'drop', 'icon.ico'));
      assert.match(await status(page), /^Made a \d+ × \d+ picture from 32 × 32\./);
      assert.equal(await page.$eval('#make', (e) => e.hidden), false);
    });

    test('downloads equal the converter\'s files with the same options', async () => {
      for (const [picture, how, options] of cases) {
        // Firefox gives a script's paste event an empty clipboard, so there the file is dropped.
        const way = how === 'paste' && name === 'firefox' ? 'drop' : how;
        if (way) await showsNewPicture(page, () => hand(page, way, picture));
        await choose(page, options);
        const args = converterArguments(options);
        const base = picture.replace(/\.png$/, '');
        for (const kind of ['ota', 'bmp', 'pbm']) {
          const got = await download(page, downloads, kind, `${base}.${kind}`);
          assert.deepEqual(got, converted(picture, kind, args), `${picture} ${kind} ${args.join(' ')}`);
        }
      }
      // The PNG download holds the same pixels: read back by the converter, it is the same OTA bitmap.
      const png = await download(page, downloads, 'png', 'cutout.png');
      writeFileSync(join(work, 'downloaded.png'), png);
      assert.deepEqual(converted('downloaded.png', 'ota', []),
        converted('cutout.png', 'ota', converterArguments(cases.at(-1)[2])));
    });

    test('a picture too large for its own size is refused, and fits once a size is chosen', async () => {
      await showsNewPicture(page, () => hand(page, 'drop', 'photo.png'));
      await page.select('#size', 'own');
      await until('the size refusal', async () => /at its own size it must be at most 255 × 255/.test(await status(page)));
      assert.equal(await page.$eval('#picture', (e) => e.hidden), true);
      await showsNewPicture(page, () => page.select('#size', '72x14'));
    });

    // In a tab of its own: after a download by pointer, Firefox ignores Enter
    // and Space on a button in that tab.
    test('every control is labelled and reached and worked by keyboard alone', async () => {
      const page = await openPage();
      await showsNewPicture(page, () => hand(page, 'choose', 'photo.png'));
      await choose(page, { size: '96x65', tone: 'threshold', threshold: 128 });
      await page.focus('#file-input');
      const focused = () => page.evaluate(() => {
        const e = document.activeElement;
        return e.dataset.kind ? `download-${e.dataset.kind}` : e.id || `${e.name}=${e.value}`;
      });
      const reached = ['file-input'];
      for (let i = 0; i < 30 && !reached.includes('download-png'); ++i) {
        await page.keyboard.press('Tab');
        reached.push(await focused());
      }
      for (const control of ['size', 'tone=threshold', 'threshold', 'invert', 'zoom', 'download-ota', 'download-png'])
        assert.ok(reached.includes(control), `${control} in ${reached.join(', ')}`);
      // From the start: the size one up the list, Atkinson and back to a threshold 10 below, inverted.
      const focus = async (wanted) => {
        for (let i = 0; i < 30 && (await focused()) !== wanted; ++i) await page.keyboard.press('Tab');
        assert.equal(await focused(), wanted, 'reached by Tab');
      };
      await page.focus('#file-input');
      await focus('size');
      await showsNewPicture(page, () => page.keyboard.press('ArrowUp'));
      await focus('tone=threshold');
      for (const key of ['ArrowDown', 'ArrowDown']) await page.keyboard.press(key);
      assert.equal(await page.$eval('input[value=atkinson]', (e) => e.checked), true);
      for (const key of ['ArrowUp', 'ArrowUp']) await page.keyboard.press(key);
      await focus('threshold');
      for (let i = 0; i < 10; ++i) await page.keyboard.press('ArrowLeft');
      await focus('invert');
      await page.keyboard.press(' ');
      assert.equal(await page.$eval('#threshold-value', (e) => e.value), '118');
      await focus('download-pbm');
      const expected = converted('photo.png', 'pbm', ['--fit=84x48', '--threshold=118', '--invert']);
      await sleep(lastDownload + 150 - Date.now());
      await page.keyboard.press('Enter');
      lastDownload = Date.now();
      const path = join(downloads, 'photo.pbm');
      let said = '';
      await until(() => `photo.pbm downloaded (the page says: ${said}; the folder holds: ${readdirSync(downloads)})`,
        async () => {
          said = await status(page);
          return existsSync(path) && statSync(path).size === expected.length;
        });
      assert.deepEqual(readFileSync(path), expected);
      rmSync(path);
      const labels = await page.evaluate(() => [...document.querySelectorAll('input, select, button')]
        .filter((e) => !(e.labels?.length || e.getAttribute('aria-label') || e.textContent.trim())).map((e) => e.id));
      assert.deepEqual(labels, []);
      await page.close();
    });

    test('axe-core finds no violations, before and after a picture is made', async () => {
      await page.setViewport({ width: 1000, height: 1300 });
      assert.deepEqual(await axeViolations(page), []);
      await page.reload();
      await page.waitForSelector('html[data-ready=true]');
      assert.deepEqual(await axeViolations(page), []);
    });

    test('a screenshot of the page with a picture made', async () => {
      // A photo-like scene when one is given (tests/web/run makes one), else the test photo.
      const scene = process.env.MONOFRAME_SCENE;
      if (scene) writeFileSync(join(work, 'scene.png'), readFileSync(scene));
      await showsNewPicture(page, () => hand(page, 'drop', scene ? 'scene.png' : 'photo.png'));
      await choose(page, { size: '96x65', tone: 'floyd-steinberg' });
      await page.$eval('#zoom', (input) => {
        input.value = '4';
        input.dispatchEvent(new Event('input', { bubbles: true }));
      });
      await page.screenshot({ path: join(outputDir, `web-page-${name}.png`), fullPage: true });
      if (name === 'chromium-canvas') assert.equal(await page.evaluate(() => typeof VideoFrame), 'undefined');
    });

    test('the page is installable, and once loaded opens and works with the server gone', async () => {
      await until('the service worker in control', () => page.evaluate(() => Boolean(navigator.serviceWorker.controller)));
      await page.evaluate(() => navigator.serviceWorker.ready);
      if (name.startsWith('chromium')) {
        // Chromium offers to install the page as an app: its manifest and worker pass.
        const session = await page.createCDPSession();
        assert.deepEqual((await session.send('Page.getAppManifest')).errors, []);
        assert.deepEqual((await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);
      }
      server.stop();
      await until('the server gone', async () => {
        try {
          await fetch(`${server.origin}/`);
          return false;
        } catch {
          return true;
        }
      });
      await page.reload();
      await page.waitForSelector('html[data-ready=true]');
      await showsNewPicture(page, () => hand(page, 'drop', 'grey.png'));
      assert.match(await status(page), /^Made a \d+ × \d+ picture from 100 × 30/);
    });

    test('no request left the page\'s origin, and no script failed', () => {
      assert.ok(requests.some((url) => url.endsWith('/monoframe-core.wasm')), requests.join('\n'));
      const foreign = requests.filter((url) => !/^(data|blob):/.test(url) && new URL(url).origin !== server.origin)
        .concat(requests.filter((url) => url.startsWith('blob:') && !url.startsWith(`blob:${server.origin}/`)));
      assert.deepEqual(foreign, []);
      assert.deepEqual(pageErrors, []);
    });
  });
}
