#!/usr/bin/python3
"""Prints what a .docx holds as JSON, read through python-docx: the body's
paragraphs and tables in order (cells with their spans, shading, runs and
inner tables), the page orientation, the header and footer texts and
whether the footer shows the page number."""
import json
import sys

import docx
from docx.oxml.ns import qn
from docx.table import Table, _Cell
from docx.text.paragraph import Paragraph


def run_of(run):
    color = run.font.color
    return {
        "text": run.text,
        "bold": bool(run.bold),
        "italic": bool(run.italic),
        "underline": bool(run.underline),
        "strike": bool(run.font.strike),
        "size": run.font.size.pt if run.font.size else 0,
        "color": str(color.rgb) if color is not None and color.type is not None else "",
        "font": run.font.name or "",
    }


def paragraph_of(p, parent):
    para = Paragraph(p, parent)
    return {
        "type": "p",
        "style": para.style.style_id if para.style is not None else "",
        "text": para.text,
        "align": str(para.alignment) if para.alignment is not None else "",
        "runs": [run_of(r) for r in para.runs],
        "pictures": len(p.findall(".//" + qn("w:drawing"))),
    }


def blocks_of(element, parent):
    out = []
    for child in element.iterchildren():
        if child.tag == qn("w:p"):
            out.append(paragraph_of(child, parent))
        elif child.tag == qn("w:tbl"):
            out.append(table_of(child, parent))
    return out


def table_of(tbl, parent):
    table = Table(tbl, parent)
    rows = []
    for tr in tbl.tr_lst:
        cells = []
        for tc in tr.tc_lst:
            cell = _Cell(tc, table)
            shd = tc.tcPr.find(qn("w:shd")) if tc.tcPr is not None else None
            blocks = blocks_of(tc, cell)
            cells.append({
                "text": "\n".join(b["text"] for b in blocks if b["type"] == "p"),
                "span": tc.grid_span,
                "fill": shd.get(qn("w:fill")) if shd is not None else "",
                "blocks": blocks,
            })
        rows.append(cells)
    widths = [int(c.get(qn("w:w"))) for c in tbl.tblGrid.findall(qn("w:gridCol"))]
    return {"type": "table", "rows": rows, "widths": widths}


def main(path):
    document = docx.Document(path)
    section = document.sections[0]
    footer = section.footer
    result = {
        "body": blocks_of(document.element.body, document._body),
        "orientation": "landscape" if section.orientation == 1 else "portrait",
        "pageWidth": section.page_width.twips if hasattr(section.page_width, "twips") else int(section.page_width / 635),
        "header": "\n".join(p.text for p in section.header.paragraphs) if not section.header.is_linked_to_previous else "",
        "footer": "\n".join(p.text for p in footer.paragraphs if p.text) if not footer.is_linked_to_previous else "",
        "footerPage": (not footer.is_linked_to_previous) and "PAGE" in footer._element.xml,
        "images": len(document.inline_shapes),
    }
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
