// The picture core's WebAssembly module behind a small JavaScript face: every
// handle the module gives is freed here, and every byte comes back as a copy.
import loadCore from './monoframe-core.js';

export const Dither = Object.freeze({ None: 0, FloydSteinberg: 1, Atkinson: 2 });
export const FileKind = Object.freeze({ Ota: 0, Bmp: 1, Pbm: 2 });
const kPropertiesText = 3;
const pixelFormats = Object.freeze({ RGBA: 0, BGRA: 1, RGBX: 2, BGRX: 3 });

export class SizeRefused extends Error {}
export class OtaRefused extends Error {}

// A one-bit picture held in the module until freed; its pixels and
// Properties are copied out at once, its files on demand.
export class OneBitPicture {
  constructor(core, handle) {
    const m = core.m;
    this.core = core;
    this.handle = handle;
    this.width = m._mf_picture_width(handle);
    this.height = m._mf_picture_height(handle);
    // OTA's packing: reading order, 1 for black, no row padding
    this.bits = core.copyOut(m._mf_picture_bits(handle), Math.ceil((this.width * this.height) / 8));
    this.properties = new TextDecoder().decode(core.takeBytes(m._mf_picture_encode(handle, kPropertiesText)));
  }

  isBlack(x, y) {
    const k = y * this.width + x;
    return (this.bits[k >> 3] & (0x80 >> (k & 7))) !== 0;
  }

  // The picture's file of a FileKind, as the core writes it.
  file(kind) {
    return this.core.takeBytes(this.core.m._mf_picture_encode(this.handle, kind));
  }

  free() {
    if (this.handle) this.core.m._mf_picture_free(this.handle);
    this.handle = 0;
  }
}

export class Core {
  constructor(module) {
    this.m = module;
    this.maxFittedSide = module._mf_max_source_side(1);
    this.maxOwnSide = module._mf_max_source_side(0);
    this.maxOtaFileSize = module._mf_ota_max_file_size();
  }

  static async load() {
    return new Core(await loadCore());
  }

  copyOut(pointer, size) {
    return this.m.HEAPU8.slice(pointer, pointer + size);
  }

  takeBytes(handle) {
    if (!handle) throw new Error('the core has no memory for the file');
    try {
      return this.copyOut(this.m._mf_bytes_data(handle), this.m._mf_bytes_size(handle));
    } finally {
      this.m._mf_bytes_free(handle);
    }
  }

  takePicture(handle) {
    try {
      return new OneBitPicture(this, handle);
    } catch (error) {
      this.m._mf_picture_free(handle);
      throw error;
    }
  }

  decodeOta(bytes) {
    const m = this.m;
    const input = m._malloc(Math.max(bytes.length, 1));
    const error = m._malloc(4);
    try {
      m.HEAPU8.set(bytes, input);
      const handle = m._mf_ota_decode(input, bytes.length, error);
      if (!handle) {
        const code = new Int32Array(m.HEAPU8.buffer, error, 1)[0];
        throw new OtaRefused(readCString(m.HEAPU8, m._mf_ota_error_text(code)));
      }
      return this.takePicture(handle);
    } finally {
      m._free(error);
      m._free(input);
    }
  }

  // A picture's light, kept fitted within `box` ({width, height}) or, with
  // no box, at its own size. `pixels` hands over its rows: its `format` (a
  // key of pixelFormats), rows at a time (`stripRows`), and
  // `read(y, count, destination)` to fill a Uint8Array with them.
  async source(width, height, box, pixels) {
    const m = this.m;
    const maxSide = box ? this.maxFittedSide : this.maxOwnSide;
    if (width > maxSide || height > maxSide) throw new SizeRefused(maxSide);
    const handle = m._mf_source_new(width, height, box ? box.width : 0, box ? box.height : 0);
    if (!handle) throw new Error('the core has no memory for the picture');
    try {
      for (let y = 0; y < height; y += pixels.stripRows) {
        const count = Math.min(pixels.stripRows, height - y);
        const buffer = m._mf_source_pixel_buffer(handle, count);
        if (!buffer) throw new Error('the core has no memory for the rows');
        await pixels.read(y, count, new Uint8Array(m.HEAPU8.buffer, buffer, width * count * 4));
        m._mf_source_take_rows(handle, count, pixelFormats[pixels.format]);
      }
    } catch (error) {
      m._mf_source_free(handle);
      throw error;
    }
    return new LightSource(this, handle);
  }
}

// A source kept in the module; `tone` makes its one-bit picture.
export class LightSource {
  constructor(core, handle) {
    this.core = core;
    this.handle = handle;
  }

  tone({ threshold, dither, invert }) {
    const handle = this.core.m._mf_source_tone(this.handle, threshold, dither, invert ? 1 : 0);
    if (!handle) throw new Error('the core has no memory for the picture');
    return this.core.takePicture(handle);
  }

  free() {
    if (this.handle) this.core.m._mf_source_free(this.handle);
    this.handle = 0;
  }
}

function readCString(heap, pointer) {
  let end = pointer;
  while (heap[end] !== 0) ++end;
  return new TextDecoder().decode(heap.subarray(pointer, end));
}
