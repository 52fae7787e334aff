#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Writes Pelgra's reference from the comments of its public headers.

The headers are the only source. Each one that declares functions is a
family: its first comment introduces it ("Pelgra <family>: <summary>"), a
comment of the form "---- Title ----" opens a section (text after the title
line introduces the section, as does a comment standing alone, followed by
a blank line), and a comment directly above one or more declarations
documents them; the declarations that follow one another without a blank
line or another comment share it (a Color function and its RGBA twin).

Output: one man page in section 3 per function (functions sharing a comment
share a page; the other names are symbolic links to it), one in section 7
per family, named after its header, with its conventions and contents, and
an HTML reference with one page per family.
With --exports, also checks that every exported name is documented and that
every documented function is exported.
"""
import argparse
import html
import os
import re
import shutil
import sys
from dataclasses import dataclass, field


@dataclass
class Decl:
    kind: str  # "function", "type" or "macro"
    name: str
    code: str  # the declaration as written, without export macros


@dataclass
class Group:
    text: list  # paragraphs of the comment (see paragraphs())
    decls: list = field(default_factory=list)


@dataclass
class Section:
    title: str
    intro: list = field(default_factory=list)
    groups: list = field(default_factory=list)


@dataclass
class Family:
    header: str  # file name, e.g. pelgra_draw.h
    page: str  # e.g. pelgra_draw
    title: str  # e.g. Pelgra drawing primitives
    summary: str
    intro: list
    sections: list

    def groups(self):
        for s in self.sections:
            yield from s.groups

    def functions(self):
        for g in self.groups():
            for d in g.decls:
                if d.kind == "function":
                    yield d


class HeaderError(Exception):
    pass


# Gaps in the documentation: reported, and fatal only with --strict, so
# that a header being written does not stop the build.
WARNINGS = []


# ---------------------------------------------------------------------------
# Reading a header

def comment_lines(raw):
    """The text lines of one /* ... */ comment, without the markers."""
    body = raw.strip()
    assert body.startswith("/*") and body.endswith("*/")
    body = body[2:-2]
    lines = []
    for line in body.split("\n"):
        line = line.rstrip()
        stripped = line.lstrip()
        if stripped.startswith("* "):
            stripped = stripped[2:]
        elif stripped == "*":
            stripped = ""
        lines.append(stripped if lines else line.strip())
    while lines and not lines[0].strip():
        lines.pop(0)
    while lines and not lines[-1].strip():
        lines.pop()
    return lines


def paragraphs(lines):
    """Comment lines as paragraphs: ("p", text) or ("li", text) for a "- "
    item of a list, whose continuation lines are indented."""
    out = []
    current = None
    for line in lines:
        if not line.strip():
            current = None
            continue
        if line.startswith("- "):
            current = ["li", line[2:].strip()]
            out.append(current)
        elif current is not None and (current[0] == "p" or line.startswith("  ")):
            current[1] += " " + line.strip()
        else:
            current = ["p", line.strip()]
            out.append(current)
    return [tuple(p) for p in out]


SECTION_RE = re.compile(r"^-{2,}\s*(.*?)\s*-*$")
GUARD_RE = re.compile(r"^#\s*(ifndef|define|endif|include|if|ifdef|else|elif)\b")


def tokens(text):
    """The header as a list of ("comment", raw, line), ("code", text, line)
    and ("blank", "", line) items; preprocessor plumbing (guards, includes)
    and the C linkage macros count as blank."""
    items = []
    lines = text.split("\n")
    depth = 0  # inside the braces of a struct or enum, everything is code
    i = 0
    while i < len(lines):
        line = lines[i]
        stripped = line.strip()
        if depth > 0:
            items.append(("code", line.rstrip(), i + 1))
            depth += line.count("{") - line.count("}")
        elif stripped.startswith("/*"):
            start = i
            raw = line
            while "*/" not in raw[raw.index("/*") + 2:]:
                i += 1
                if i >= len(lines):
                    raise HeaderError(f"line {start + 1}: unterminated comment")
                raw += "\n" + lines[i]
            items.append(("comment", raw, start + 1))
        elif not stripped or stripped in ("PELGRA_BEGIN_DECLS", "PELGRA_END_DECLS"):
            items.append(("blank", "", i + 1))
        elif stripped.startswith("#"):
            start = i
            full = stripped
            while full.endswith("\\"):
                i += 1
                full = full[:-1].rstrip() + " " + lines[i].strip()
            m = re.match(r"#\s*define\s+([A-Za-z_][A-Za-z0-9_]*)(.*)$", full)
            if m and m.group(2).strip() and not m.group(1).endswith("_H"):
                items.append(("code", full, start + 1))
            elif GUARD_RE.match(full) or m:
                items.append(("blank", "", start + 1))
            else:
                items.append(("code", full, start + 1))
        else:
            items.append(("code", line.rstrip(), i + 1))
            depth += line.count("{") - line.count("}")
        i += 1
    return items


def declarations(code_lines, where):
    """Splits a block of code into declarations."""
    decls = []
    pending = ""
    depth = 0
    for line in code_lines:
        if line.lstrip().startswith("#"):
            m = re.match(r"#\s*define\s+([A-Za-z_][A-Za-z0-9_]*)", line.strip())
            decls.append(Decl("macro", m.group(1), line.strip()))
            continue
        pending += line + "\n"
        depth += line.count("{") - line.count("}")
        if depth == 0 and line.rstrip().endswith(";"):
            decls.append(parse_statement(pending.rstrip(), where))
            pending = ""
    if pending.strip():
        raise HeaderError(f"line {where}: declaration without its closing ';'")
    return decls


def parse_statement(stmt, where):
    flat = " ".join(stmt.split())
    if flat.startswith("PELGRA_API "):
        proto = flat[len("PELGRA_API "):]
        proto = re.sub(r"\s*PELGRA_NOEXCEPT\s*;$", ";", proto)
        m = re.search(r"([A-Za-z_][A-Za-z0-9_]*)\s*\(", proto)
        if not m:
            raise HeaderError(f"line {where}: cannot find the function name in: {flat}")
        return Decl("function", m.group(1), proto)
    anonymous = re.match(r"enum\s*\{\s*([A-Za-z_][A-Za-z0-9_]*)", flat)
    if anonymous:
        # An enum without a tag is found under its first constant.
        return Decl("type", anonymous.group(1), stmt.strip())
    m = re.search(r"}\s*([A-Za-z_][A-Za-z0-9_]*)\s*;$", flat) or \
        re.match(r"(?:typedef\s+)?(?:enum|struct|union)\s+([A-Za-z_][A-Za-z0-9_]*)", flat) or \
        re.search(r"\(\s*\*\s*([A-Za-z_][A-Za-z0-9_]*)\s*\)", flat) or \
        re.search(r"([A-Za-z_][A-Za-z0-9_]*)[^A-Za-z0-9_]*;$", flat)
    if not m:
        raise HeaderError(f"line {where}: cannot read the declaration: {flat}")
    return Decl("type", m.group(1), stmt.strip())


def read_header(path):
    with open(path, encoding="utf-8") as f:
        items = tokens(f.read())
    header = os.path.basename(path)
    # The licence line is not documentation.
    items = [t for t in items if not (t[0] == "comment" and "SPDX-License-Identifier" in t[1])]
    if not items or items[0][0] == "code":
        raise HeaderError("the header must open with a comment")
    first = next(t for t in items if t[0] != "blank")
    if first[0] != "comment":
        raise HeaderError("the header must open with a comment")
    intro_lines = comment_lines(first[1])
    head = " ".join(intro_lines[0:1])
    title, _, summary = head.partition(":")
    intro = paragraphs(intro_lines)
    # The title line introduces; the rest of its first paragraph is the summary.
    first_para = paragraphs(intro_lines)[0][1]
    summary = first_para.partition(":")[2].strip() or first_para
    sections = [Section("")]
    rest = items[items.index(first) + 1:]
    i = 0
    while i < len(rest):
        kind, raw, line = rest[i]
        if kind == "blank":
            i += 1
            continue
        if kind == "comment":
            lines = comment_lines(raw)
            m = SECTION_RE.match(lines[0]) if lines else None
            if m and m.group(1):
                sections.append(Section(m.group(1), paragraphs(lines[1:])))
                i += 1
                continue
            nxt = rest[i + 1] if i + 1 < len(rest) else ("blank", "", line)
            if nxt[0] != "code":
                sections[-1].intro.extend(paragraphs(lines))
                i += 1
                continue
            group = Group(paragraphs(lines))
            i += 1
            code = []
            while i < len(rest) and rest[i][0] == "code":
                code.append(rest[i][1])
                i += 1
            group.decls = declarations(code, rest[i - 1][2])
            sections[-1].groups.append(group)
            continue
        # Code after a blank line, with no comment of its own: the section's
        # introduction documents it, if there is one.
        code = []
        while i < len(rest) and rest[i][0] == "code":
            code.append(rest[i][1])
            i += 1
        decls = declarations(code, line)
        if not sections[-1].intro:
            names = ", ".join(d.name for d in decls)
            WARNINGS.append(f"{header}: line {line}: {names} has no comment directly above it")
        sections[-1].groups.append(Group([], decls))
    sections = [s for s in sections if s.groups or s.intro]
    page = os.path.splitext(header)[0]
    return Family(header, page, title.strip(), summary, intro, sections)


# ---------------------------------------------------------------------------
# Man pages

def man_escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return text


def man_line(text):
    """One line of running text, safe for roff at the start of a line."""
    text = man_escape(text)
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def man_text(text, names, current):
    """Running text with the names of other functions in bold and `code`
    in italics."""
    out = man_line(text)
    out = re.sub(r"`([^`]+)`", lambda m: "\\fI" + m.group(1) + "\\fR", out)
    if names:
        pattern = re.compile(r"(?<![A-Za-z0-9_\\])(" + "|".join(
            re.escape(man_escape(n)) for n in sorted(names, key=len, reverse=True)) + r")(?![A-Za-z0-9_])")
        out = pattern.sub(lambda m: "\\fB" + m.group(1) + "\\fR", out)
    return out


def man_paragraphs(paras, names, current=None):
    out = []
    for kind, text in paras:
        if kind == "li":
            out.append(".IP \\(bu 2")
        else:
            out.append(".PP")
        out.append(man_text(text, names, current))
    return out


def wrap_prototype(proto, width=78):
    """A prototype broken after commas so that lines stay within width,
    continuation lines aligned after the opening parenthesis."""
    if len(proto) <= width:
        return [proto]
    open_at = proto.index("(") + 1
    parts = proto[open_at:].split(", ")
    lines = []
    current = proto[:open_at]
    indent = " " * open_at
    for k, part in enumerate(parts):
        piece = part + ("," if k < len(parts) - 1 else "")
        candidate = current + ("" if current.endswith("(") or current == indent else " ") + piece
        if len(candidate) > width and current.strip() and not current.endswith("("):
            lines.append(current)
            current = indent + piece
        else:
            current = candidate
    lines.append(current)
    return lines


def man_synopsis_decl(decl):
    if decl.kind != "function":
        return [man_line(line) for line in decl.code.split("\n")]
    out = []
    for line in wrap_prototype(decl.code):
        escaped = man_line(line)
        escaped = escaped.replace(man_escape(decl.name) + "(", "\\fB" + man_escape(decl.name) + "\\fR(", 1)
        out.append(escaped)
    return out


def man_header(name, section, version, title):
    # Left-adjusted and unhyphenated: the text is full of identifiers.
    return [f'.TH "{man_escape(name)}" {section} "" "Pelgra {version}" "{man_escape(title)}"', ".ad l", ".nh"]


def man_function_page(family, section, group, version, all_names):
    funcs = [d for d in group.decls if d.kind == "function"]
    names = [d.name for d in funcs]
    out = man_header(names[0], 3, version, "Pelgra reference")
    where = section.title.lower() if section.title else family.summary
    out += [".SH NAME", f"{man_escape(', '.join(names))} \\- {man_escape(where)} ({man_escape(family.title)})"]
    out += [".SH SYNOPSIS", ".nf", f"\\fB#include \"{family.header}\"\\fR", ""]
    for d in group.decls:
        out += man_synopsis_decl(d)
    out += [".fi", ".PP", "Compile and link with \\fIpkg\\-config \\-\\-cflags \\-\\-libs pelgra\\fR."]
    out += [".SH DESCRIPTION"]
    others = [n for n in all_names if n not in names]
    out += man_paragraphs(group.text, others)
    if section.intro:
        out += man_paragraphs(section.intro, others)
    out += [".PP", f"Every function of this family follows the conventions of \\fB{man_escape(family.page)}\\fR(7)."]
    related = []
    for g in section.groups:
        for d in g.decls:
            if d.kind == "function" and d.name not in names and g is not group:
                related.append(d.name)
                break
    refs = [(family.page, 7)] + [(r, 3) for r in related]
    out += [".SH SEE ALSO", ",\n".join(f"\\fB{man_escape(r)}\\fR({n})" for r, n in refs)]
    return "\n".join(out) + "\n"


def man_family_page(family, families, version, all_names):
    out = man_header(family.page, 7, version, "Pelgra reference")
    summary = family.summary.rstrip(".")
    out += [".SH NAME", f"{man_escape(family.page)} \\- {man_escape(family.title)}: {man_escape(summary)}"]
    out += [".SH SYNOPSIS", ".nf", f"\\fB#include \"{family.header}\"\\fR", ".fi",
            ".PP", "Compile and link with \\fIpkg\\-config \\-\\-cflags \\-\\-libs pelgra\\fR."]
    out += [".SH DESCRIPTION"]
    out += man_paragraphs(family.intro[1:] if len(family.intro) > 1 else [], all_names)
    for s in family.sections:
        out.append(f".SS {man_line(s.title or 'Declarations')}")
        out += man_paragraphs(s.intro, all_names)
        for g in s.groups:
            funcs = [d.name for d in g.decls if d.kind == "function"]
            if funcs:
                out += [".TP", ", ".join(f"\\fB{man_escape(n)}\\fR(3)" for n in funcs)]
                out.append(man_text(first_sentence(g.text or s.intro), all_names, None))
            else:
                out += [".PP", ".nf"]
                for d in g.decls:
                    out += [man_line(line) for line in d.code.split("\n")]
                out += [".fi"]
                out += man_paragraphs(g.text, all_names)
    refs = [f.page for f in families if f is not family]
    out += [".SH SEE ALSO", ",\n".join(f"\\fB{man_escape(r)}\\fR(7)" for r in refs)]
    return "\n".join(out) + "\n"


def first_sentence(paras):
    if not paras:
        return ""
    text = paras[0][1]
    m = re.search(r"^(.*?\.)(\s+[A-Z(]|$)", text)
    return m.group(1) if m else text


def write_man(families, version, out_dir, all_names):
    man3 = os.path.join(out_dir, "man3")
    man7 = os.path.join(out_dir, "man7")
    for d in (man3, man7):
        if os.path.isdir(d):
            shutil.rmtree(d)
        os.makedirs(d)
    written = set()
    for fam in families:
        write_file(os.path.join(man7, fam.page + ".7"), man_family_page(fam, families, version, all_names))
        for s in fam.sections:
            for g in s.groups:
                funcs = [d.name for d in g.decls if d.kind == "function"]
                if not funcs:
                    continue
                for n in funcs:
                    if n in written:
                        raise HeaderError(f"{n} would have two pages")
                    written.add(n)
                write_file(os.path.join(man3, funcs[0] + ".3"),
                           man_function_page(fam, s, g, version, all_names))
                for n in funcs[1:]:
                    os.symlink(funcs[0] + ".3", os.path.join(man3, n + ".3"))


def write_file(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


# ---------------------------------------------------------------------------
# HTML

CSS = """
body { font-family: sans-serif; max-width: 56em; margin: 2em auto; padding: 0 1em; line-height: 1.45; color: #222; }
pre { background: #f4f4f4; padding: .6em .8em; overflow-x: auto; font-size: 90%; }
code, pre { font-family: monospace; }
.fn { margin: 1.4em 0; border-top: 1px solid #ddd; padding-top: .4em; }
nav { font-size: 90%; }
nav a, .fn a { text-decoration: none; }
img { max-width: 100%; }
h1 small { font-weight: normal; color: #666; font-size: 60%; }
"""


def html_text(text, links, skip=()):
    out = html.escape(text, quote=False)
    out = re.sub(r"`([^`]+)`", r"<code>\1</code>", out)
    names = [n for n in links if n not in skip]
    if not names:
        return out
    pattern = re.compile(r"(?<![A-Za-z0-9_])(" + "|".join(
        re.escape(n) for n in sorted(names, key=len, reverse=True)) + r")(?![A-Za-z0-9_])")
    return pattern.sub(lambda m: f'<a href="{links[m.group(1)]}"><code>{m.group(1)}</code></a>', out)


def html_paragraphs(paras, links, skip=()):
    out = []
    in_list = False
    for kind, text in paras:
        if kind == "li" and not in_list:
            out.append("<ul>")
            in_list = True
        elif kind != "li" and in_list:
            out.append("</ul>")
            in_list = False
        tag = "li" if kind == "li" else "p"
        out.append(f"<{tag}>{html_text(text, links, skip)}</{tag}>")
    if in_list:
        out.append("</ul>")
    return out


def html_page(title, version, body, families, current):
    nav = " | ".join(
        (f"<b>{html.escape(f.title)}</b>" if f is current else
         f'<a href="{html_file(f)}">{html.escape(f.title)}</a>') for f in families)
    return "\n".join([
        "<!DOCTYPE html>", '<html lang="en">', "<head>", '<meta charset="utf-8">',
        f"<title>{html.escape(title)} \N{EN DASH} Pelgra {version}</title>",
        f"<style>{CSS}</style>", "</head>", "<body>", f"<nav>{nav}</nav>",
        *body, "</body>", "</html>", ""])


def html_file(fam):
    return "index.html" if fam.header == "pelgra.h" else fam.page + ".html"


def html_family(fam, families, version, links, gallery):
    body = [f"<h1>{html.escape(fam.title)} <small>{html.escape(fam.header)}</small></h1>"]
    body += html_paragraphs(fam.intro, links)
    if fam.header == "pelgra.h":
        body.append("<h2>Families</h2>")
        body.append("<ul>")
        for f in families:
            if f is not fam:
                body.append(f'<li><a href="{html_file(f)}">{html.escape(f.title)}</a> '
                            f'(<code>{html.escape(f.header)}</code>): {html_text(f.summary, {})}</li>')
        body.append("</ul>")
        if gallery:
            body.append('<p><img src="gallery.png" alt="The gallery: one panel per drawing family, '
                        'every pixel drawn by Pelgra"></p>')
    if len(fam.sections) > 1:
        body.append("<p>" + " | ".join(
            f'<a href="#sec{k}">{html.escape(s.title)}</a>' for k, s in enumerate(fam.sections) if s.title) + "</p>")
    for k, s in enumerate(fam.sections):
        if s.title:
            body.append(f'<h2 id="sec{k}">{html.escape(s.title)}</h2>')
        body += html_paragraphs(s.intro, links)
        for g in s.groups:
            own = [d.name for d in g.decls]
            code = []
            for d in g.decls:
                text = html.escape(d.code, quote=False)
                if d.kind == "function":
                    text = text.replace(d.name + "(", f'<b id="{d.name}">{d.name}</b>(', 1)
                code.append(text)
            anchor = "" if any(d.kind == "function" for d in g.decls) else f' id="{own[0]}"'
            body.append(f'<div class="fn"{anchor}><pre>' + "\n".join(code) + "</pre>")
            body += html_paragraphs(g.text or [("p", "See the introduction of this section.")], links, skip=own)
            body.append("</div>")
    return html_page(fam.title, version, body, families, fam)


def write_html(families, version, out_dir, gallery):
    os.makedirs(out_dir, exist_ok=True)
    links = {}
    for fam in families:
        for g in fam.groups():
            for d in g.decls:
                links[d.name] = f"{html_file(fam)}#{d.name}"
    for fam in families:
        write_file(os.path.join(out_dir, html_file(fam)), html_family(fam, families, version, links, gallery))
    if gallery:
        shutil.copyfile(gallery, os.path.join(out_dir, "gallery.png"))


# ---------------------------------------------------------------------------

def read_exports(directory):
    names = set()
    for entry in sorted(os.listdir(directory)):
        if entry.endswith(".txt"):
            with open(os.path.join(directory, entry), encoding="utf-8") as f:
                for line in f:
                    line = line.strip()
                    if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", line):
                        names.add(line)
    return names


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("headers", nargs="+")
    ap.add_argument("--version", default="")
    ap.add_argument("--man-dir", help="write man3/ pages here")
    ap.add_argument("--html-dir", help="write the HTML reference here")
    ap.add_argument("--gallery", help="picture shown on the HTML index")
    ap.add_argument("--exports", help="directory of the export lists to check the pages against")
    ap.add_argument("--strict", action="store_true", help="fail on gaps in the documentation")
    args = ap.parse_args()

    families = []
    for path in sorted(args.headers):
        try:
            fam = read_header(path)
        except HeaderError as e:
            sys.exit(f"{path}: {e}")
        if any(True for _ in fam.functions()):
            families.append(fam)
    # The umbrella header's page comes first.
    families.sort(key=lambda f: (f.header != "pelgra.h", f.header))
    all_names = [d.name for f in families for d in f.functions()]
    dup = {n for n in all_names if all_names.count(n) > 1}
    if dup:
        sys.exit(f"declared twice: {', '.join(sorted(dup))}")

    if args.exports:
        exported = read_exports(args.exports)
        missing = sorted(exported - set(all_names))
        extra = sorted(set(all_names) - exported)
        problems = []
        if missing:
            problems.append("exported but not declared in a public header with a comment: " + ", ".join(missing))
        if extra:
            problems.append("declared in a public header but not in exports/*.txt: " + ", ".join(extra))
        if problems:
            WARNINGS.extend(problems)
        if not problems:
            print(f"{len(all_names)} functions documented in {len(families)} families, as exported")
    if args.man_dir:
        write_man(families, args.version, args.man_dir, all_names)
    if args.html_dir:
        write_html(families, args.version, args.html_dir, args.gallery)
    for w in WARNINGS:
        print(f"refgen: {w}", file=sys.stderr)
    if WARNINGS and args.strict:
        sys.exit(1)


if __name__ == "__main__":
    main()
