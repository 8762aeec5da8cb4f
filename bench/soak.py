#!/usr/bin/python3
"""Round-trip soak: many backups of one tree that changes between rounds.

Each round changes the tree (files added, removed, rewritten, renamed; odd names, sizes around
the bzip2 block size, read-only files, dates outside 1980..2107, a file growing while the run
reads it), then runs tarnvel-cli backup, verify, restore below a folder and restore in place
(the tree moved away first). Every file the backup did not list as left out must come back with
its bytes, its date (to two seconds; a date outside 1980..2107 is not stored, so the restored
file carries the time it was written) and its read-only bit. The first mismatch stops the soak
with a report; the work folder is kept for a look.

  bench/soak.py [--minutes M] [--rounds N] [--seed S] [--work DIR]   (BUILD_DIR may be set)
"""
import argparse
import os
import random
import shutil
import stat
import subprocess
import sys
import threading
import time

BLOCK = 900000
NAME_PIECES = [b"plain", b"with space", b"-dash", b"'quote'", b'"double"', b"back\\slash",
               b"\\x41", b"tab\tname", b"\x1b[31mred", "Ünïcødé-日本-🙂".encode(),
               b"caf\xe9", b"\xff\xfe", b"*?[glob]", b".hidden"]
SIZES = [0, 1, 100, 4096, 65536, 899981, BLOCK - 1, BLOCK, BLOCK + 1, 3 * 1024 * 1024]
OLDEST = time.mktime((1980, 1, 1, 0, 0, 0, 0, 0, -1))
NEWEST = time.mktime((2107, 12, 31, 23, 59, 58, 0, 0, -1))


class Mismatch(Exception):
    pass


def content(rng, size):
    kind = rng.randrange(3)
    if kind == 0:
        return rng.randbytes(size)
    if kind == 1:
        return (rng.randbytes(rng.randint(1, 300)) * (size // 2 + 1))[:size]
    return (b"line of text %d\n" % rng.randrange(10**6) * (size // 15 + 1))[:size]


def a_date(rng):
    choice = rng.randrange(10)
    if choice == 0:
        return time.mktime((rng.randint(1902, 1979), 6, 1, 12, 0, 0, 0, 0, -1))
    if choice == 1:
        return time.mktime((rng.randint(2108, 2200), 6, 1, 12, 0, 0, 0, 0, -1))
    if choice == 2:
        return rng.choice([OLDEST, NEWEST])
    return rng.uniform(OLDEST, time.time())


class Tree:
    """The tree on disk, and for each regular file its bytes (path relative to the root)."""

    def __init__(self, root, rng):
        self.root, self.rng = root, rng
        self.files = {}
        os.makedirs(root, exist_ok=True)

    def full(self, relative):
        return os.path.join(self.root, relative)

    def new_name(self):
        rng = self.rng
        folder = b"/".join(rng.choice([b"d%d" % rng.randrange(6), b"deep" * 10])
                           for _ in range(rng.randrange(4)))
        name = b"".join(rng.sample(NAME_PIECES, rng.randint(1, 3))) + b"-%d" % rng.randrange(10**6)
        if rng.randrange(20) == 0:
            name = (name * 30)[:255]
        if rng.randrange(30) == 0:
            name += rng.choice([b"\r", b"\n"])  # left out, and listed
        return os.path.join(folder, name) if folder else name

    def write(self, relative, size):
        path = self.full(relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if os.path.exists(path):
            os.chmod(path, 0o644)
        data = content(self.rng, size)
        with open(path, "wb") as f:
            f.write(data)
        stamp = a_date(self.rng)
        os.utime(path, (stamp, stamp))
        if self.rng.randrange(8) == 0:
            os.chmod(path, 0o444)
        self.files[relative] = data

    def change(self):
        rng = self.rng
        for _ in range(rng.randint(1, 12)):
            self.write(self.new_name(), rng.choice(SIZES))
        existing = sorted(self.files)
        # Some files go each round, more once the tree is large, so rounds stay short.
        changed = rng.randint(0, 5) + max(0, len(existing) - 80)
        for relative in rng.sample(existing, min(len(existing), changed)):
            action = rng.randrange(3)
            if action == 0:
                os.remove(self.full(relative))
                del self.files[relative]
            elif action == 1:
                self.write(relative, rng.choice(SIZES))
            else:
                new = self.new_name()
                if new in self.files:
                    continue
                os.makedirs(os.path.dirname(self.full(new)), exist_ok=True)
                os.rename(self.full(relative), self.full(new))
                self.files[new] = self.files.pop(relative)


def escaped(path):
    """A path as tarnvel-cli prints it: controls and bytes that are not UTF-8 as \\xHH."""
    out, i = [], 0
    while i < len(path):
        for width in (4, 3, 2, 1):
            piece = path[i:i + width]
            try:
                text = piece.decode("utf-8")
            except UnicodeDecodeError:
                continue
            if len(text) == 1:
                break
        else:
            out.append("\\x%02x" % path[i])
            i += 1
            continue
        code = ord(text)
        if code < 0x20 or code == 0x7F or 0x80 <= code <= 0x9F:
            out.extend("\\x%02x" % b for b in piece)
        elif text == "\\" and len(path) >= i + 4 and path[i + 1:i + 2] == b"x" and \
                all(c in b"0123456789abcdef" for c in path[i + 2:i + 4]):
            out.append("\\x5c")
        else:
            out.append(text)
        i += len(piece)
    return "".join(out)


def left_out(err):
    """Paths the backup listed as left out, as printed."""
    paths, lines = set(), err.split("\n")
    for line in lines:
        if line.startswith("Not backing up "):
            paths.add(line[len("Not backing up "):line.rfind("... ")])
        elif line.startswith("Failed to backup "):
            paths.add(line[len("Failed to backup "):])
    return paths


def expected_out(relative):
    """True when the backup must leave the file out: a line break in its path, or a hidden folder."""
    parts = relative.split(b"/")
    return any(c in relative for c in b"\r\n") or any(p.startswith(b".") for p in parts[:-1])


def run(cli, *args):
    return subprocess.run([cli, *args], capture_output=True, stdin=subprocess.DEVNULL)


def check_restored(tree, source_root, restored_root, outs, start, end, growing):
    """Compares each file of tree (as backed up from tree.root, now at source_root) with its
    copy below restored_root."""
    for relative, data in tree.files.items():
        full = tree.full(relative)
        if expected_out(relative):
            if os.path.lexists(os.path.join(restored_root, relative)):
                raise Mismatch("%s: came back though it is left out" % escaped(full))
            continue
        if escaped(full) in outs:
            continue
        path = os.path.join(restored_root, relative)
        if not os.path.lexists(path):
            raise Mismatch("%s: not restored (%s)" % (escaped(full), escaped(path)))
        with open(path, "rb") as f:
            got = f.read()
        if relative == growing:
            if not data.startswith(got):
                raise Mismatch("%s: %d bytes, not a state the file had" % (escaped(full), len(got)))
            continue
        if got != data:
            raise Mismatch("%s: bytes differ (%d restored, %d expected)" % (escaped(full), len(got), len(data)))
        source, back = os.stat(os.path.join(source_root, relative)), os.stat(path)
        if bool(source.st_mode & 0o222) != bool(back.st_mode & 0o222):
            raise Mismatch("%s: read-only bit %o restored as %o" % (escaped(full), source.st_mode, back.st_mode))
        mtime = int(source.st_mtime)
        if OLDEST <= mtime <= NEWEST + 1:
            want = mtime - time.localtime(mtime).tm_sec % 2
            if int(back.st_mtime) != want:
                raise Mismatch("%s: date %d restored as %d" % (escaped(full), want, back.st_mtime))
        elif not start - 1 <= back.st_mtime <= end + 1:
            raise Mismatch("%s: undated file restored with date %d, run %d..%d" % (escaped(full), back.st_mtime, start, end))


def grow_while_running(path, stop):
    with open(path, "ab") as f:
        n = 0
        while not stop.is_set():
            f.write(b"appended line %d\n" % n)
            f.flush()
            n += 1
            time.sleep(0.001)


def one_round(cli, tree, work):
    tree.change()
    growing = b"growing.log"
    tree.write(growing, 2 * BLOCK)
    os.chmod(tree.full(growing), 0o644)
    program, target = os.path.join(work, b"program"), os.path.join(work, b"target")
    for folder in (program, target):
        os.makedirs(folder, exist_ok=True)
    stop = threading.Event()
    grower = threading.Thread(target=grow_while_running, args=(tree.full(growing), stop))
    grower.start()
    backup = run(cli, b"--program-folder", program, b"backup", b"--target", target,
                 b"--source", tree.root, b"--this-time-only")
    stop.set()
    grower.join()
    with open(tree.full(growing), "rb") as f:
        tree.files[growing] = f.read()
    err = backup.stderr.decode()
    if backup.returncode not in (0, 1) or not backup.stdout:
        raise Mismatch("backup ended with %d:\n%s" % (backup.returncode, err))
    archive = backup.stdout.rstrip(b"\n").split(b"\n")[-1]
    outs = left_out(err)
    listed_needed = {escaped(tree.full(r)) for r in tree.files
                     if any(c in r for c in b"\r\n")}
    # A name with a break is listed (how the break is shown is left to the tests).
    breaks = [line for line in err.split("\n") if line.endswith("... name holds a line break")]
    if listed_needed and not breaks:
        raise Mismatch("names with line breaks not listed:\n%s" % err)
    verify = run(cli, b"verify", archive)
    if verify.returncode != 0:
        raise Mismatch("verify of %s ended with %d:\n%s" % (archive, verify.returncode, verify.stderr.decode()))
    below = os.path.join(work, b"restored")
    start = time.time()
    restore = run(cli, b"restore", archive, b"--to", below)
    end = time.time()
    if restore.returncode != 0:
        raise Mismatch("restore --to ended with %d:\n%s" % (restore.returncode, restore.stderr.decode()))
    check_restored(tree, tree.root, below + tree.root, outs, start, end, growing)
    shutil.rmtree(below)
    moved = tree.root.rstrip(b"/") + b".moved"
    os.rename(tree.root, moved)
    try:
        start = time.time()
        in_place = run(cli, b"restore", archive)
        end = time.time()
        if in_place.returncode != 0:
            raise Mismatch("restore in place ended with %d:\n%s" % (in_place.returncode, in_place.stderr.decode()))
        check_restored(tree, moved, tree.root, outs, start, end, growing)
    finally:
        if os.path.lexists(tree.root):
            shutil.rmtree(tree.root)
        os.rename(moved, tree.root)
    os.remove(archive)
    return len(tree.files), len(outs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--rounds", type=int, default=0, help="0: until the time is up")
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--work", default="/tmp/tarnvel-soak")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    cli = os.path.join(os.environ.get("BUILD_DIR", os.path.join(here, "..", "build")), "tarnvel-cli")
    if not os.access(cli, os.X_OK):
        sys.exit("build first: scripts/build (no %s)" % cli)
    work = os.fsencode(args.work)
    if os.path.exists(work):
        shutil.rmtree(work)
    tree = Tree(os.path.join(work, b"tree/"), random.Random(args.seed))
    deadline = time.time() + args.minutes * 60
    number = 0
    print("seed %d, work folder %s" % (args.seed, args.work), flush=True)
    while (args.rounds == 0 or number < args.rounds) and time.time() < deadline:
        number += 1
        try:
            files, outs = one_round(cli, tree, work)
        except Mismatch as problem:
            print("round %d: MISMATCH\n%s\n(seed %d; work folder kept: %s)" %
                  (number, problem, args.seed, args.work), flush=True)
            return 1
        print("round %d: %d files, %d listed as left out, all came back" % (number, files, outs),
              flush=True)
    print("%d rounds, no mismatch" % number)
    shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
