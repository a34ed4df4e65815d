// The page: opens a dropped, chosen or pasted file, shows an OTA bitmap as it
// is or makes one from any picture the browser decodes, and offers the result
// for download. All work happens here and in the core's module.
import { Core, Dither, FileKind, OtaRefused, SizeRefused } from './core.js';

const $ = (id) => document.getElementById(id);
const ui = {
  status: $('status'), dropZone: $('drop-zone'), fileInput: $('file-input'),
  make: $('make'), size: $('size'), otherSize: $('other-size'), width: $('width'), height: $('height'),
  fitNote: $('fit-note'), threshold: $('threshold'), thresholdValue: $('threshold-value'), invert: $('invert'),
  picture: $('picture'), zoom: $('zoom'), zoomValue: $('zoom-value'), canvas: $('canvas'),
  properties: $('properties'), downloads: $('downloads'),
};
const toneInputs = [...document.querySelectorAll('input[name=tone]')];
const ditherOf = { threshold: Dither.None, 'floyd-steinberg': Dither.FloydSteinberg, atkinson: Dither.Atkinson };
const fileKindOf = { ota: FileKind.Ota, bmp: FileKind.Bmp, pbm: FileKind.Pbm };

const state = {
  core: null,
  name: 'picture',      // the opened file's name without its extension
  decoded: null,        // the browser's decoding of a picture that is no OTA bitmap
  source: null,         // its light in the core, fitted to the chosen size
  picture: null,        // the one-bit picture shown
  generation: 0,        // counts openings and size changes; a stale result is dropped
  shown: 0,             // pictures shown so far, on the page's root as data-shown
};

function say(text, isError = false) {
  ui.status.textContent = text;
  ui.status.classList.toggle('error', isError);
}

function baseName(fileName) {
  const name = fileName.replace(/\.[^.]*$/, '');
  return name || 'picture';
}

// The picture kind is told by content, as the converter does: an OTA
// bitmap's first byte is 0. A file that starts so but is no OTA bitmap (an
// icon file, say) still goes to the browser; if it cannot read it either,
// the OTA reader's reason is told.
async function openFile(file) {
  const generation = ++state.generation;
  const shownName = file.name || 'the pasted picture';
  say(`Opening ${shownName}…`);
  const head = new Uint8Array(await file.slice(0, state.core.maxOtaFileSize).arrayBuffer());
  if (generation !== state.generation) return;
  state.name = baseName(file.name || '');
  closeSource();
  let otaRefusal = null;
  if (head[0] === 0) {
    try {
      ui.make.hidden = true;
      show(state.core.decodeOta(head));
      say(`Opened ${shownName}.`);
      return;
    } catch (error) {
      if (!(error instanceof OtaRefused)) throw error;
      otaRefusal = error;
    }
  }
  let decoded;
  try {
    decoded = await createImageBitmap(file, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  } catch {
    if (generation !== state.generation) return;
    hidePicture();
    ui.make.hidden = true;
    say(otaRefusal ? `${shownName} cannot be read as an OTA bitmap: ${otaRefusal.message}.`
      : `${shownName} is no picture that this browser can read.`, true);
    return;
  }
  if (generation !== state.generation) {
    decoded.close();
    return;
  }
  state.decoded = decoded;
  ui.make.hidden = false;
  await refit();
}

function closeSource() {
  state.source?.free();
  state.source = null;
  state.decoded?.close();
  state.decoded = null;
}

function chosenBox() {
  const value = ui.size.value;
  if (value === 'own') return null;
  if (value === 'other') return { width: sideOf(ui.width), height: sideOf(ui.height) };
  const [width, height] = value.split('x').map(Number);
  return { width, height };
}

// A side of 1 to 255 from a number field, which then shows the side taken.
function sideOf(input) {
  const typed = Math.round(Number(input.value));
  const side = Number.isFinite(typed) ? Math.min(255, Math.max(1, typed)) : 1;
  input.value = String(side);
  return side;
}

function chosenTone() {
  const tone = toneInputs.find((input) => input.checked).value;
  return { threshold: Number(ui.threshold.value), dither: ditherOf[tone], invert: ui.invert.checked };
}

// The decoded picture's pixels for the core. A video frame of the picture
// copies them out in its own byte order, many times faster than a canvas in
// Chromium; Firefox copies a whole frame for every part asked for, so the
// frame is read at once when that costs at most kMaxFrameCopy bytes. Where
// there are no video frames, a canvas gives RGBA rows strip by strip.
const kMaxFrameCopy = 256 * 1024 * 1024;
const kCanvasStripRows = 256;
const frameFormats = new Set(['RGBA', 'BGRA', 'RGBX', 'BGRX']);

function pixelsOf(decoded) {
  const { width, height } = decoded;
  if (typeof VideoFrame === 'function' && width * height * 4 <= kMaxFrameCopy) {
    try {
      const frame = new VideoFrame(decoded, { timestamp: 0 });
      if (frameFormats.has(frame.format)) {
        return {
          format: frame.format,
          stripRows: height,
          read: (y, count, destination) => frame.copyTo(destination, { rect: { x: 0, y, width, height: count } }),
          close: () => frame.close(),
        };
      }
      frame.close();
    } catch {
      // No frame of this picture: the canvas below reads it.
    }
  }
  const context = new OffscreenCanvas(width, height).getContext('2d', { willReadFrequently: true });
  context.drawImage(decoded, 0, 0);
  return {
    format: 'RGBA',
    stripRows: kCanvasStripRows,
    read: (y, count, destination) => destination.set(context.getImageData(0, y, width, count).data),
    close: () => {},
  };
}

// Hands the decoded picture to the core for the chosen size, then tones it.
async function refit() {
  const generation = ++state.generation;
  const decoded = state.decoded;
  const box = chosenBox();
  state.source?.free();
  state.source = null;
  ui.fitNote.hidden = box === null;
  let source;
  const pixels = pixelsOf(decoded);
  try {
    source = await state.core.source(decoded.width, decoded.height, box, pixels);
  } catch (error) {
    if (!(error instanceof SizeRefused)) throw error;
    if (generation !== state.generation) return;
    hidePicture();
    const side = error.message;
    say(box
      ? `This picture is ${decoded.width} × ${decoded.height} pixels; pictures of at most ${side} × ${side} pixels can be fitted.`
      : `This picture is ${decoded.width} × ${decoded.height} pixels; at its own size it must be at most ${side} × ${side}. Choose a size to fit it.`, true);
    return;
  } finally {
    pixels.close();
  }
  if (generation !== state.generation) {
    source.free();
    return;
  }
  state.source = source;
  retone();
  say(`Made a ${state.picture.width} × ${state.picture.height} picture from ${decoded.width} × ${decoded.height}.`);
  performance.mark('monoframe-preview');
}

// What the controls show follows their values, also those a browser restores on reload.
function syncControls() {
  ui.otherSize.hidden = ui.size.value !== 'other';
  ui.thresholdValue.value = ui.threshold.value;
  ui.threshold.disabled = chosenTone().dither !== Dither.None;
}

function retone() {
  syncControls();
  if (state.source) show(state.source.tone(chosenTone()));
}

function show(picture) {
  state.picture?.free();
  state.picture = picture;
  const { width, height } = picture;
  const canvas = ui.canvas;
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  const image = context.createImageData(width, height);
  const pixels = new Uint32Array(image.data.buffer);
  const black = 0xff000000; // RGBA bytes 0, 0, 0, 255 on a little-endian machine
  const white = 0xffffffff;
  for (let y = 0, k = 0; y < height; ++y)
    for (let x = 0; x < width; ++x, ++k) pixels[k] = picture.bits[k >> 3] & (0x80 >> (k & 7)) ? black : white;
  context.putImageData(image, 0, 0);
  canvas.setAttribute('aria-label', `The one-bit picture, ${width} by ${height} pixels`);
  ui.properties.textContent = picture.properties;
  ui.picture.hidden = false;
  applyZoom();
  document.documentElement.dataset.shown = String(++state.shown);
}

function hidePicture() {
  state.picture?.free();
  state.picture = null;
  ui.picture.hidden = true;
}

function applyZoom() {
  const zoom = Number(ui.zoom.value);
  ui.zoomValue.value = `${zoom}×`;
  ui.canvas.style.width = `${ui.canvas.width * zoom}px`;
  ui.canvas.style.height = `${ui.canvas.height * zoom}px`;
}

function download(kind) {
  const picture = state.picture;
  if (!picture) return;
  if (kind === 'png') {
    ui.canvas.toBlob((blob) => offer(blob, 'png'), 'image/png');
    return;
  }
  offer(new Blob([picture.file(fileKindOf[kind])], { type: 'application/octet-stream' }), kind);
}

function offer(blob, extension) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = `${state.name}.${extension}`;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
  say(`Saved ${link.download}.`);
}

function firstFile(dataTransfer) {
  if (!dataTransfer) return null;
  if (dataTransfer.files.length) return dataTransfer.files[0];
  const item = [...dataTransfer.items].find((entry) => entry.kind === 'file');
  return item ? item.getAsFile() : null;
}

function report(promise) {
  promise.catch((error) => say(`Something went wrong: ${error.message}`, true));
}

function bindControls() {
  ui.fileInput.addEventListener('change', () => {
    if (ui.fileInput.files.length) report(openFile(ui.fileInput.files[0]));
    ui.fileInput.value = '';
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    ui.dropZone.classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) ui.dropZone.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    ui.dropZone.classList.remove('dragging');
    const file = firstFile(event.dataTransfer);
    if (file) report(openFile(file));
  });
  document.addEventListener('paste', (event) => {
    const file = firstFile(event.clipboardData);
    if (!file) return;
    event.preventDefault();
    report(openFile(file));
  });
  ui.size.addEventListener('change', () => {
    syncControls();
    if (state.decoded) report(refit());
  });
  for (const input of [ui.width, ui.height]) input.addEventListener('change', () => state.decoded && report(refit()));
  for (const input of [ui.threshold, ui.invert, ...toneInputs]) input.addEventListener('input', retone);
  ui.zoom.addEventListener('input', applyZoom);
  ui.downloads.addEventListener('click', (event) => {
    const kind = event.target.closest('button')?.dataset.kind;
    if (kind) download(kind);
  });
  // Opening an .ota file with the installed app hands it here.
  if ('launchQueue' in window)
    window.launchQueue.setConsumer(async (params) => {
      if (params.files.length) report(openFile(await params.files[0].getFile()));
    });
}

async function start() {
  syncControls();
  bindControls();
  state.core = await Core.load();
  say('Ready. Drop, paste or choose a picture.');
  document.documentElement.dataset.ready = 'true';
  performance.mark('monoframe-ready');
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('service-worker.js').catch(() => {});
}

report(start());
