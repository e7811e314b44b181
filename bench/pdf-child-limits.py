#!/usr/bin/python3
"""What the PDF text child takes on large honest documents, against the limits it runs under.

    bench/pdf-child-limits.py [build dir]

Writes two PDFs: a 2,000-page text document (about 4 KB of text a page, compressed content
streams) and a scan of about 300 MB (150 pages, each a 2 MB image of paper noise under an
invisible text layer, as OCR leaves it). Runs the child program on each to its end, its output
read and dropped, and prints per document: wall and processor seconds, the peak resident and
virtual size (the address-space limit applies to the latter), and the bytes of text. Then runs
each again under the program's limits (address space and processor time) to show it finishes
within them. Figures only: it never fails a build."""

import os
import resource
import subprocess
import sys
import tempfile
import time
import zlib
from random import Random

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
LIMIT_HEADER = os.path.join(ROOT, "src", "drive", "pdf_text.hpp")

FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
WORDS = (
    "the claimant says that the goods were delivered late and damaged on arrival while the "
    "respondent denies receipt of any notice under clause fourteen of the freight agreement "
    "witness statement exhibit invoice schedule damages mitigation carrier consignee bill of "
    "lading warehouse inspection surveyor report photographs container seal temperature log "
    "correspondence email dated March April May invoice number payment terms thirty days"
).split()


def pdf_of(objects):
    """A PDF of the given objects (bytes), numbered from 1; the first is the catalog."""
    out = bytearray(b"%PDF-1.5\n")
    offsets = []
    for i, obj in enumerate(objects):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % (i + 1) + obj + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)
    return bytes(out)


def stream(dictionary, data, compress=True):
    if compress:
        data = zlib.compress(data, 6)
        dictionary += b" /Filter /FlateDecode"
    return b"<< " + dictionary + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


def text_lines(random, count, invisible=False):
    """A content stream of `count` lines of about 90 characters in font F1 at 10 points, each a
    TJ array with kerning between its words, as word processors write them."""
    ops = [b"BT /F1 10 Tf 12 TL 50 760 Td" + (b" 3 Tr" if invisible else b"")]
    for _ in range(count):
        words = [random.choice(WORDS) for _ in range(15)]
        parts = b" ".join(b"(%s) %d" % (w.encode(), random.randint(-300, -200)) for w in words)
        ops.append(b"T* [" + parts + b"] TJ")
    ops.append(b"ET")
    return b"\n".join(ops)


def embedded_font():
    """A TrueType font program embedded once, as in a document saved with its fonts."""
    with open(FONT_FILE, "rb") as f:
        program = f.read()
    widths = b"[" + b" ".join(b"556" for _ in range(32, 127)) + b"]"
    return [b"<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 /LastChar 126"
            b" /Widths " + widths + b" /Encoding /WinAnsiEncoding /FontDescriptor 4 0 R >>",
            b"<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793"
            b" 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80"
            b" /FontFile2 5 0 R >>",
            stream(b"/Length1 %d" % len(program), program)]


def write_text_pdf(path, pages=2000):
    random = Random(2000)
    first = 6  # 1 catalog, 2 pages, 3 font, 4 descriptor, 5 font program
    kids = " ".join("%d 0 R" % (first + 2 * i) for i in range(pages)).encode()
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % pages] + embedded_font()
    for i in range(pages):
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R"
                       b" /Resources << /Font << /F1 3 0 R >> >> >>" % (first + 1 + 2 * i))
        objects.append(stream(b"", text_lines(random, 55)))
    with open(path, "wb") as f:
        f.write(pdf_of(objects))


def write_scan_pdf(path, pages=150, width=1700, height=1200):
    """Each page: its own 2 MB grey image (noise compresses to nothing less) and its OCR layer."""
    random = Random(150)
    kids = " ".join("%d 0 R" % (4 + 3 * i) for i in range(pages)).encode()
    head = [b"<< /Type /Catalog /Pages 2 0 R >>",
            b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % pages,
            b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    # Written object by object: the whole file never sits in this process's memory.
    with open(path, "wb") as f:
        offsets = []
        f.write(b"%PDF-1.5\n")

        def put(number, body):
            offsets.append(f.tell())
            f.write(b"%d 0 obj\n" % number + body + b"\nendobj\n")

        for n, body in enumerate(head, 1):
            put(n, body)
        for i in range(pages):
            base = 4 + 3 * i
            put(base, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R"
                      b" /Resources << /Font << /F1 3 0 R >> /XObject << /Im0 %d 0 R >> >> >>"
                      % (base + 1, base + 2))
            put(base + 1, stream(b"", b"q 612 0 0 792 0 0 cm /Im0 Do Q\n" +
                                 text_lines(random, 40, invisible=True)))
            noise = os.urandom(width * height)
            put(base + 2, stream(b"/Type /XObject /Subtype /Image /Width %d /Height %d"
                                 b" /ColorSpace /DeviceGray /BitsPerComponent 8" % (width, height),
                                 noise, compress=False))
        xref = f.tell()
        f.write(b"xref\n0 %d\n0000000000 65535 f \n" % (len(offsets) + 1))
        for offset in offsets:
            f.write(b"%010d 00000 n \n" % offset)
        f.write(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n"
                % (len(offsets) + 1, xref))


def limits():
    """The address space (bytes) and processor seconds of PdfExtractor, read from its header."""
    text = open(LIMIT_HEADER).read()
    space = int(text.split("address_space = std::uint64_t{")[1].split("}")[0])
    shift = int(text.split("address_space = std::uint64_t{")[1].split("<<")[1].split(";")[0])
    cpu = int(text.split("std::chrono::seconds cpu_time{")[1].split("}")[0])
    return space << shift, cpu


def run(child, pdf, space=None, cpu=None):
    """Runs the child to its end; answers (status, wall s, cpu s, peak RSS, peak VM, text bytes)."""
    def set_limits():
        if space:
            resource.setrlimit(resource.RLIMIT_AS, (space, space))
        if cpu:
            resource.setrlimit(resource.RLIMIT_CPU, (cpu, cpu + 1))

    start = time.monotonic()
    with open(pdf, "rb") as source:
        proc = subprocess.Popen([child, "--", "/dev/stdin"], stdin=source, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, preexec_fn=set_limits)
    text = 0
    peak_vm = 0
    status_path = "/proc/%d/status" % proc.pid
    while True:
        try:
            with open(status_path) as status:
                for line in status:
                    if line.startswith("VmPeak:"):
                        peak_vm = max(peak_vm, int(line.split()[1]) * 1024)
        except OSError:
            pass
        piece = proc.stdout.read1(1 << 20)
        if not piece:
            break
        text += len(piece)
    _, code, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    return (os.waitstatus_to_exitcode(code), wall, usage.ru_utime + usage.ru_stime,
            usage.ru_maxrss * 1024, peak_vm, text)


def least_space(child, pdf):
    """The smallest address-space limit, to 1 MiB, under which the child still ends well: the
    peak a sampled VmPeak can miss."""
    mib = 1 << 20
    low, high = 1, 64
    while run(child, pdf, space=high * mib)[0] != 0:
        low, high = high, high * 2
    while high - low > 1:
        middle = (low + high) // 2
        if run(child, pdf, space=middle * mib)[0] == 0:
            high = middle
        else:
            low = middle
    return high


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    child = os.path.join(build, "brivel-ozt-pdf-text")
    space, cpu = limits()
    mib = 1 << 20
    with tempfile.TemporaryDirectory() as work:
        docs = [("2,000-page text PDF", os.path.join(work, "text.pdf"), write_text_pdf),
                ("300 MB scan, 150 pages", os.path.join(work, "scan.pdf"), write_scan_pdf)]
        print("PDF text child (%s), limits: address space %d MiB, processor %d s; load %s"
              % (child, space // mib, cpu, open("/proc/loadavg").read().split()[0]))
        for name, path, write in docs:
            write(path)
            size = os.path.getsize(path)
            status, wall, used, rss, vm, text = run(child, path)
            print("  %s (%d MB): exit %d, %.2f s wall, %.2f s processor, peak RSS %d MiB, "
                  "peak VM %d MiB, %d bytes of text" % (name, size // 1000000, status, wall, used,
                                                        rss // mib, vm // mib, text))
            status, wall, used, _, _, text = run(child, path, space, cpu)
            print("    under the limits: exit %d, %.2f s processor, %d bytes of text"
                  % (status, used, text))
            print("    least address space it finishes in: %d MiB" % least_space(child, path))


if __name__ == "__main__":
    main()
