#!/usr/bin/env python3
"""Lists the classes a game's code can spawn, read from the code of one commit.

An engine spawns a map's entity by calling the progs' function of its class's
name (Quakespasm Quake/pr_edict.c, ED_LoadFromFile), and frees an entity whose
class has none; Quake 2's game looks its classname up in its item list and its
table of spawn functions (game/g_spawn.c, ED_CallSpawn). This script reads
those names from a checkout or a bare clone, for the rules' tables of classes
(src/rules/classes/*.inc):

  QuakeC: every function the compile set defines that takes no argument and
  returns nothing, in the forms QuakeC and FTEQCC write (`void() name = {`,
  `void name() {`), but frame functions (`void() name = [$frame, next]`), which
  are a monster's animation steps, and builtins (`= #49`). Comments and blocks
  that the preprocessor leaves out are taken out first.

  Quake 2 (--quake2): the classnames of g_items.c's itemlist and of
  g_spawn.c's spawns table.

  tools/spawn_classes.py [--check FILE.inc] [--quake2] OWNER/NAME REPO COMMIT PATH

REPO is a clone of github.com/OWNER/NAME; PATH is the progs.src (or, with
--quake2, the game folder). Without --check it writes the table, which is
the whole of src/rules/classes/GAME.inc; with --check it tells how FILE.inc
differs from the code, and fails when it does.
"""
import re
import subprocess
import sys


def show(repo, commit, path):
    return subprocess.run(["git", "-C", repo, "show", f"{commit}:{path}"], check=True,
                          capture_output=True).stdout.decode("latin-1")


def strip_comments(text):
    """The text with // and /* */ comments blanked, strings kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            end = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, end) or " ")
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def preprocess(text, defines):
    """Leaves out what #if, #ifdef and #ifndef leave out; notes #define."""
    kept, stack = [], []
    for line in text.split("\n"):
        word = line.strip().split()
        directive = word[0] if word and word[0].startswith("#") else ""
        active = all(stack)
        if directive in ("#ifdef", "#ifndef"):
            name = word[1] if len(word) > 1 else ""
            stack.append((name in defines) == (directive == "#ifdef"))
        elif directive == "#if":
            stack.append(not (len(word) > 1 and word[1] == "0"))
        elif directive == "#else":
            if stack:
                stack[-1] = not stack[-1]
        elif directive == "#endif":
            if stack:
                stack.pop()
        elif directive == "#define":
            if active and len(word) > 1:
                defines.add(word[1])
        elif not directive and active:
            kept.append(line)
            continue
        kept.append("")
    return "\n".join(kept)


def compile_set(repo, commit, progs_src):
    """The files progs.src compiles, in order, and its defines."""
    folder = progs_src.rsplit("/", 1)[0] + "/" if "/" in progs_src else ""
    text = strip_comments(show(repo, commit, progs_src))
    files, defines, first = [], set(), True
    for line in text.split("\n"):
        word = line.strip().split()
        if not word:
            continue
        if word[0] == "#define" and len(word) > 1:
            defines.add(word[1])
            continue
        if word[0] == "#output":
            first = False  # FTEQCC's own way to name the output
            continue
        if word[0].startswith("#"):
            continue  # #pragma, #includelist, #endlist, #copyright
        if first:
            first = False  # the output's path
            if not word[0].lower().endswith(".qc"):
                continue
        files.extend(w for w in word if w.lower().endswith(".qc"))
    return [folder + f for f in files], defines


QUAKEC = re.compile(r"\b(?:inline\s+)?void\s*\(\s*(?:void\s*)?\)\s*([A-Za-z_]\w*)\s*=?\s*([\[{])")
C_STYLE = re.compile(r"\b(?:inline\s+)?void\s+([A-Za-z_]\w*)\s*\(\s*(?:void\s*)?\)\s*=?\s*\{")


def quakec_classes(repo, commit, progs_src):
    files, defines = compile_set(repo, commit, progs_src)
    names = set()
    for path in files:
        text = preprocess(strip_comments(show(repo, commit, path)), defines)
        for match in QUAKEC.finditer(text):
            if match.group(2) == "{":
                names.add(match.group(1))
        names.update(match.group(1) for match in C_STYLE.finditer(text))
    return sorted(names)


def quake2_classes(repo, commit, folder):
    names = set()
    items = strip_comments(show(repo, commit, folder + "/g_items.c"))
    start = items.index("gitem_t\titemlist[]") if "gitem_t\titemlist[]" in items else items.index("itemlist[]")
    depth, expect = 0, False
    for token in re.finditer(r'"(?:[^"\\]|\\.)*"|[{}]|[A-Za-z_]\w*', items[start:]):
        t = token.group(0)
        if t == "{":
            depth += 1
            expect = depth == 2
        elif t == "}":
            depth -= 1
            if depth == 0:
                break
        elif expect:
            if t.startswith('"'):
                names.add(t[1:-1])
            expect = False
    spawn = strip_comments(show(repo, commit, folder + "/g_spawn.c"))
    table = spawn[spawn.index("spawn_t\tspawns[]") if "spawn_t\tspawns[]" in spawn else spawn.index("spawns[]"):]
    table = table[:table.index("};")]
    names.update(re.findall(r'\{\s*"([^"]+)"\s*,', table))
    return sorted(names)


def table(github, commit, path, names):
    lines = [f"// The spawn functions read by tools/spawn_classes.py from github.com/{github} at\n",
             f"// {commit[:12]}, {path}: made by the script, not by hand.\n"]
    return "".join(lines) + "".join(f'    "{name}",\n' for name in names)


def main(argv):
    check = None
    if argv[:1] == ["--check"]:
        check, argv = argv[1], argv[2:]
    quake2 = argv[:1] == ["--quake2"]
    if quake2:
        argv = argv[1:]
    github, repo, commit, path = argv[:4]
    names = quake2_classes(repo, commit, path) if quake2 else quakec_classes(repo, commit, path)
    made = table(github, commit, path, names)
    if check is None:
        sys.stdout.write(made)
        return 0
    with open(check, encoding="latin-1") as f:
        kept = f.read()
    if kept == made:
        print(f"{check}: {len(names)} classes, as the code has them")
        return 0
    old = {line.strip() for line in kept.split("\n") if line.strip().startswith('"')}
    new = {f'"{name}",' for name in names}
    for name in sorted(new - old):
        print(f"{check}: missing {name}")
    for name in sorted(old - new):
        print(f"{check}: not in the code {name}")
    if old == new:
        print(f"{check}: the same classes, but not as the script writes them")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
