"""PDFs written on the spot for the desktop tests and benchmarks: every page has a heading, its
number and a shaded band, so a drawn page has dark pixels to look for."""

import hashlib
import struct
import subprocess
import zlib


def write_pdf(path, title, pages):
    """Writes a `pages`-page letter-size PDF to `path`; answers its SHA-256 in hex."""
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    catalog, tree = add(b""), add(b"")
    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    kids = []
    for n in range(1, pages + 1):
        content = (f"0.85 0.88 0.93 rg 56 700 500 40 re f 0 0 0 rg "
                   f"BT /F1 18 Tf 72 712 Td ({title}) Tj ET "
                   f"BT /F1 11 Tf 72 660 Td (Page {n} of {pages}) Tj ET").encode()
        stream = add(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content))
        kids.append(add(f"<< /Type /Page /Parent {tree} 0 R /MediaBox [0 0 612 792] "
                        f"/Resources << /Font << /F1 {font} 0 R >> >> "
                        f"/Contents {stream} 0 R >>".encode()))
    objects[catalog - 1] = f"<< /Type /Catalog /Pages {tree} 0 R >>".encode()
    objects[tree - 1] = (f"<< /Type /Pages /Kids [{' '.join(f'{k} 0 R' for k in kids)}] "
                         f"/Count {pages} >>").encode()
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (i, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for at in offsets:
        out += b"%010d 00000 n \n" % at
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, catalog, xref)
    with open(path, "wb") as f:
        f.write(out)
    return hashlib.sha256(out).hexdigest()


# The first canvas the document viewer has finished drawing has dark (text) pixels.
FIRST_PAGE_DRAWN = (
    "const c = document.querySelector('.pdf-pages canvas[data-drawn]');"
    "if (!c || !c.width) return false;"
    "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
    "for (let i = 0; i < d.length; i += 4) if (d[i] < 100) return true;"
    "return false;"
)


def _pdf(objects, root=1):
    """A PDF of the given object bodies (bytes), numbered from 1, with its cross-reference table."""
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (i, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for at in offsets:
        out += b"%010d 00000 n \n" % at
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, root, xref)
    return bytes(out)


def pdf_of_pages(sizes, content=b""):
    """A PDF whose pages have the given (width, height) in points, all drawing one content stream."""
    stream = b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content)
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"", stream]
    kids = []
    for width, height in sizes:
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Contents 3 0 R >>"
                       % (width, height))
        kids.append(b"%d 0 R" % len(objects))
    objects[1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(kids), len(kids))
    return _pdf(objects)


def _deflated_zeros(size):
    packer = zlib.compressobj(9)
    block = bytes(1 << 20)
    out = [packer.compress(block) for _ in range(size >> 20)]
    return b"".join(out) + packer.flush()


def inflating_pdf(inflated=1 << 30):
    """One page whose content stream is about a megabyte that inflates to `inflated` bytes."""
    data = _deflated_zeros(inflated)
    stream = b"<< /Length %d /Filter /FlateDecode >>\nstream\n%s\nendstream" % (len(data), data)
    return _pdf([b"<< /Type /Catalog /Pages 2 0 R >>",
                 b"<< /Type /Pages /Kids [4 0 R] /Count 1 >>", stream,
                 b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 3 0 R >>"])


def blank_png(width, height):
    """A grey PNG of the given size: a few hundred KB can hold gigabytes of pixels."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    packer = zlib.compressobj(9)
    row = bytes(width + 1)  # filter byte, then one byte per pixel
    data = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", data) + chunk(b"IEND", b""))


def web_processes_pss(program_pid):
    """Bytes of proportional memory held by the program's web processes together."""
    total = 0
    found = subprocess.run(["pgrep", "-P", str(program_pid), "WebKitWebProces"],
                           capture_output=True, text=True).stdout.split()
    for pid in found:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1]) * 1024
        except OSError:
            continue  # gone between the listing and the reading
    return total
