// Test pictures made here, byte by byte: 8-bit PNG files with no colour
// chunks (no gAMA, cHRM, sRGB or iCCP), which every browser decodes to the
// very pixels written, and OTA bitmaps.
import { deflateSync } from 'node:zlib';

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

const channelsOf = { 0: 1, 2: 3, 4: 2, 6: 4 }; // grey, RGB, grey and alpha, RGBA

// A PNG of `width` x `height` whose sample `c` of pixel (x, y) is sample(x, y, c).
export function png(width, height, colourType, sample) {
  const channels = channelsOf[colourType];
  const raw = Buffer.alloc(height * (1 + width * channels));
  for (let y = 0, at = 0; y < height; ++y) {
    raw[at++] = 0; // no filter
    for (let x = 0; x < width; ++x) for (let c = 0; c < channels; ++c) raw[at++] = sample(x, y, c) & 0xff;
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = colourType;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0)),
  ]);
}

// A fixed pseudo-random sequence, so that every run tests the same pixels.
export function grain(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state >>> 24;
  };
}

export function ota(width, height, random) {
  const bits = Buffer.alloc(Math.ceil((width * height) / 8));
  for (let i = 0; i < bits.length; ++i) bits[i] = random();
  if ((width * height) % 8) bits[bits.length - 1] &= 0xff << (8 - ((width * height) % 8));
  return Buffer.concat([Buffer.from([0, width, height, 1]), bits]);
}

// An icon file holding one PNG picture: its first byte is 0, as an OTA bitmap's.
function ico(width, png) {
  const header = Buffer.alloc(22);
  header.writeUInt16LE(1, 2); // an icon
  header.writeUInt16LE(1, 4); // one picture
  header[6] = width;
  header[7] = width;
  header.writeUInt16LE(1, 10); // planes
  header.writeUInt16LE(32, 12); // bits per pixel
  header.writeUInt32LE(png.length, 14);
  header.writeUInt32LE(22, 18);
  return Buffer.concat([header, png]);
}

// The pictures the tests open: a photo-like colour gradient, a small grey
// picture, one with transparent and opaque pixels, an icon, and OTA bitmaps.
export function testPictures() {
  const random = grain(7);
  return {
    'icon.ico': ico(32, png(32, 32, 6, (x, y, c) => (c === 3 ? 255 : (x ^ y) & 16 ? 0 : 255))),
    'photo.png': png(320, 240, 2, (x, y, c) => [x * 255 / 320, y * 255 / 240, (x + y) * 255 / 560][c] * 0.8 + random() * 0.2),
    'grey.png': png(100, 30, 0, (x, y) => (x * 5 + y * 3 + (random() >> 4)) % 256),
    'cutout.png': png(60, 50, 6, (x, y, c) => c === 3 ? ((x - 30) ** 2 + (y - 25) ** 2 < 400 ? 255 : 0) : [200, x * 4, y * 5][c]),
    'logo.ota': ota(72, 14, grain(3)),
    'deep.ota': Buffer.from([0, 8, 8, 2, 0, 0]),
  };
}
