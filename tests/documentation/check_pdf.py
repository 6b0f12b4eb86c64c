#!/usr/bin/python3
"""The PDF manual as a reader uses it: made from the current HTML, an outline
of every section and subsection that jumps to its page, contents links that are
jumps inside the document (never web addresses) landing where their section
begins, and no heading or table title left at the foot of a page (alone, or
a heading with a single line under it).

    check_pdf.py information.pdf information.html
"""
import html.parser
import os
import re
import sys

import pypdf

FOOTER = re.compile(r"^ZOVA 1\.0 user manual\s+Page \d+ of \d+$")


class Headings(html.parser.HTMLParser):
    """h2/h3 texts in order, which heading each anchor opens, and the links."""

    def __init__(self):
        super().__init__()
        self.headings = []  # (level, text)
        self.anchor_heading = {}
        self.links = []
        self._level = None
        self._text = ""
        self._anchors = []
        self.tables = []  # each a list of rows, each a list of cell texts
        self._cell = None
        self.captions = []  # the titles set above tables, <p class="caption">
        self._caption = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self.tables.append([])
        if tag == "tr" and self.tables:
            self.tables[-1].append([])
        if tag in ("td", "th"):
            self._cell = ""
        if tag == "p" and "caption" in (attrs.get("class") or "").split():
            self._caption = ""
        if tag in ("h2", "h3"):
            self._level, self._text, self._anchors = int(tag[1]), "", []
        if tag == "a" and "name" in attrs and self._level:
            self._anchors.append(attrs["name"])
        if tag == "a" and attrs.get("href", "").startswith("#"):
            self.links.append(attrs["href"][1:])

    def handle_endtag(self, tag):
        if tag == "p" and self._caption is not None:
            self.captions.append(" ".join(self._caption.split()))
            self._caption = None
        if tag in ("td", "th") and self._cell is not None and self.tables and self.tables[-1]:
            self.tables[-1][-1].append(self._cell)
            self._cell = None
        if tag in ("h2", "h3") and self._level:
            text = " ".join(self._text.split())
            self.headings.append((self._level, text))
            for name in self._anchors:
                self.anchor_heading[name] = text
            self._level = None

    def handle_data(self, data):
        if self._caption is not None:
            self._caption += data
        if self._cell is not None:
            self._cell += data
        if self._level:
            self._text += data


def squeeze(text):
    return "".join(text.split())


def main(pdf_path, html_path):
    failures = []
    fail = failures.append
    if os.path.getmtime(pdf_path) < os.path.getmtime(html_path):
        fail("the PDF is older than the HTML it is made from")

    parser = Headings()
    with open(html_path, encoding="utf-8") as f:
        parser.feed(f.read())
    reader = pypdf.PdfReader(pdf_path)
    pages = [page.extract_text() or "" for page in reader.pages]
    if len(pages) < 10:
        fail(f"{len(pages)} pages; the manual runs to well over ten")

    def on_page(text, number):
        return squeeze(text) in squeeze(pages[number])

    # The outline: the sections at the top, each with its subsections, in the
    # order of the HTML, each jumping to the page where its heading stands.
    outline = []  # (level, title, page)

    def walk(entries, level):
        for entry in entries:
            if isinstance(entry, list):
                walk(entry, level + 1)
            else:
                outline.append((level, entry.title, reader.get_destination_page_number(entry)))

    walk(reader.outline, 1)
    top = [title for level, title, _ in outline if level == 1]
    wanted_top = [text for level, text in parser.headings if level == 2]
    missing = [t for t in wanted_top if t not in top]
    if missing:
        fail(f"not at the top of the outline: {missing}")
    if [t for t in top if t in wanted_top] != wanted_top:
        fail("the outline's sections are not in the order of the manual")
    section = None
    for level, text in parser.headings:
        if level == 2:
            section = text
            continue
        try:
            at = [t for _, t, _ in outline].index(text)
        except ValueError:
            fail(f"subsection \"{text}\" is not in the outline")
            continue
        parent = next((t for lv, t, _ in reversed(outline[:at]) if lv == 1), None)
        # What comes before the first section (the quick start) has no parent.
        if section is not None and (outline[at][0] != 2 or parent != section):
            fail(f"subsection \"{text}\" is not under \"{section}\" in the outline")
    for _, title, page in outline:
        if not on_page(title, page):
            fail(f"the outline's \"{title}\" jumps to page {page + 1}, which does not show it")

    # Links: jumps to named places of the document, none a web address.
    named = reader.named_destinations
    targets = set()
    for number, page in enumerate(reader.pages):
        for annotation in page.get("/Annots") or []:
            annotation = annotation.get_object()
            if annotation.get("/Subtype") != "/Link":
                continue
            action = annotation.get("/A")
            if action is not None and action.get_object().get("/S") == "/URI":
                fail(f"page {number + 1}: a link is a web address: {action.get_object().get('/URI')}")
                continue
            dest = annotation.get("/Dest")
            if dest is None and action is not None and action.get_object().get("/S") == "/GoTo":
                dest = action.get_object().get("/D")
            if not isinstance(dest, str) or dest not in named:
                fail(f"page {number + 1}: a link leads nowhere ({dest!r})")
                continue
            targets.add(dest)
            heading = parser.anchor_heading.get(dest)
            landing = reader.get_destination_page_number(named[dest])
            if heading and not on_page(heading, landing):
                fail(f"the link to #{dest} lands on page {landing + 1}, not where \"{heading}\" begins")
    for link in set(parser.links) - targets:
        fail(f"the HTML's link to #{link} is not a working link in the PDF")

    # A heading is kept with what follows it: none ends a page, nor stands
    # above a single line at its foot (a one-line paragraph whose figure or
    # table went on to the next page). A table's title stays with its table.
    headings = {squeeze(text) for _, text in parser.headings}
    captions = {squeeze(text) for text in parser.captions}
    if not captions:
        fail("the manual's tables have no titles (<p class=\"caption\">) to check")
    for number, text in enumerate(pages[:-1]):
        lines = [line for line in text.splitlines() if line.strip() and not FOOTER.match(line.strip())]
        if lines and squeeze(lines[-1]) in headings:
            fail(f"page {number + 1} ends with the heading \"{lines[-1].strip()}\"")
        elif len(lines) > 1 and squeeze(lines[-2]) in headings:
            fail(f"page {number + 1} ends with the heading \"{lines[-2].strip()}\" and a single line under it")
        if lines and squeeze(lines[-1]) in captions:
            fail(f"page {number + 1} ends with the title \"{lines[-1].strip()}\", its table on the next page")

    # A table shorter than a page is not cut: its head row and the last cell
    # of its last row stand on one page.
    squeezed = [squeeze(text) for text in pages]
    for rows in parser.tables:
        rows = [row for row in rows if row]
        if len(rows) < 2:
            continue
        head, tail = squeeze("".join(rows[0])), squeeze(rows[-1][-1])
        # A table that begins a page and still runs on is longer than a page.
        if any(text.startswith(head) for text in squeezed):
            continue
        if not any(head in text and tail in text for text in squeezed):
            fail(f"the table beginning \"{' '.join(rows[0])[:40]}\" is cut across pages")

    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if not failures:
        print(f"{len(pages)} pages, {len(outline)} outline entries, {len(targets)} link targets: all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
