"""PDFs written on the spot for the desktop tests and benchmarks: every page has a heading, its
number and a shaded band, so a drawn page has dark pixels to look for."""

import hashlib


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
