#!/usr/bin/python3
"""Writes decompression bombs and files with lying headers into the folder
given: PNG, netpbm and BMP files that claim far more than they carry, or
carry far more once inflated than their size suggests."""
import struct
import sys
import zlib

folder = sys.argv[1]


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))


def png(width, height, depth, colour, interlace, chunks):
    ihdr = struct.pack('>IIBBBBB', width, height, depth, colour, 0, 0, interlace)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + b''.join(chunks) + chunk(b'IEND', b'')


def deflated_zeros(count):
    """`count` zero bytes deflated, made a mebibyte at a time."""
    stream = zlib.compressobj(9)
    block = bytes(1 << 20)
    out = []
    for _ in range(count >> 20):
        out.append(stream.compress(block))
    out.append(stream.compress(bytes(count & ((1 << 20) - 1))))
    out.append(stream.flush())
    return b''.join(out)


def write(name, data):
    with open(f'{folder}/{name}', 'wb') as f:
        f.write(data)


small_idat = chunk(b'IDAT', zlib.compress(b'\0\0\0\0'))
write('png-claims-100000x100000', png(100000, 100000, 8, 2, 0, [small_idat]))
write('png-claims-16384x16384-carries-100-bytes', png(16384, 16384, 16, 6, 0, [small_idat]))
write('png-interlaced-16384x16384', png(16384, 16384, 8, 0, 1, [small_idat]))
write('png-idat-length-2GiB', png(16, 16, 8, 0, 0, [struct.pack('>I', 0x7FFFFFFF) + b'IDAT' + bytes(64)]))
# A whole 16384 x 16384 RGBA picture of 16 bits, all transparent: 2 GiB of rows in about 2 MiB.
rows = 16384 * (1 + 16384 * 8)
write('png-16384x16384-inflates-to-2GiB', png(16384, 16384, 16, 6, 0, [chunk(b'IDAT', deflated_zeros(rows))]))
text = deflated_zeros(1 << 30)
write('png-ztxt-inflates-to-1GiB', png(1, 1, 8, 0, 0, [chunk(b'zTXt', b'bomb\0\0' + text), small_idat]))
write('png-iccp-inflates-to-1GiB', png(1, 1, 8, 0, 0, [chunk(b'iCCP', b'p\0\0' + text), small_idat]))
write('pbm-claims-100000x100000', b'P4 100000 100000\n' + bytes(64))
write('ppm-claims-16384x16384-16bit-carries-64-bytes', b'P6 16384 16384 65535\n' + bytes(64))
write('pgm-maxval-99999999999', b'P5 16 16 99999999999\n' + bytes(256))
rle = struct.pack('<2sIHHIIiiHHIIiiII', b'BM', 0, 0, 0, 14 + 40 + 1024, 40, 4096, 4096, 1, 8, 1, 2, 2835, 2835, 0, 0)
write('bmp-rle8-claims-4096x4096-says-end-at-once', rle + bytes(1024) + b'\0\1')
plain = struct.pack('<2sIHHIIiiHHIIiiII', b'BM', 0, 0, 0, 54, 40, 4096, 4096, 1, 32, 0, 0, 2835, 2835, 0, 0)
write('bmp-claims-4096x4096-32bit-carries-64-bytes', plain + bytes(64))
