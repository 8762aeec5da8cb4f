#!/usr/bin/python3
"""Generates the benchmark corpora, the same bytes on every run.

  make_corpus.py mixed FOLDER [MB]   about MB (default 200) MB: text, source-like, random and
                                     repetitive files from 1 KB to 4 MB, in nested folders
  make_corpus.py small FOLDER        50,000 files of 1-4 KB of text
  make_corpus.py huge FOLDER    one 1 GiB file (plus a small one), for peak memory
"""
import os
import random
import sys

WORDS = ("backup archive folder stream catalogue restore shred schedule upload target source "
         "the of and to in is that for it as was with be by on not he this are or his from at "
         "which but have an they you were her all she there would their we him been has when "
         "who will more no if out so said what up its about into than them can only other new "
         "some could time these two may then do first any my now such like our over man me even "
         "most made after also did many before must through back years where much your way well "
         "down should because each just those people how too little state good very make world "
         "still own see men work long get here between both life being under never day same "
         "another know while last might us great old year off come since against go came right "
         "used take three").split()


def text(rng, size):
    out = []
    length = 0
    while length < size:
        line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 14))) + "\n"
        out.append(line)
        length += len(line)
    return "".join(out).encode()[:size]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def mixed(folder, megabytes="200"):
    rng = random.Random(1)
    total, index = 0, 0
    while total < int(megabytes) * 1024 * 1024:
        kind = index % 4
        size = int(rng.choice([1, 4, 16, 64, 256, 1024, 4096]) * 1024 * rng.uniform(0.5, 1.0))
        if kind == 0:
            data = text(rng, size)
        elif kind == 1:
            data = rng.randbytes(size)
        elif kind == 2:
            block = rng.randbytes(rng.randint(16, 256))
            data = (block * (size // len(block) + 1))[:size]
        else:
            data = text(rng, size // 2) + rng.randbytes(size - size // 2)
        write(os.path.join(folder, "d%02d" % (index % 37), "s%d" % (index % 5), "f%05d.dat" % index), data)
        total += size
        index += 1


def small(folder):
    rng = random.Random(2)
    for index in range(50000):
        write(os.path.join(folder, "d%03d" % (index // 200), "f%05d.txt" % index),
              text(rng, rng.randint(1024, 4096)))


def huge(folder):
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(3)
    with open(os.path.join(folder, "big.bin"), "wb") as f:
        chunk = text(rng, 1024 * 1024)
        for _ in range(1024):
            f.write(chunk)
    write(os.path.join(folder, "small.txt"), b"small file\n")


if __name__ == "__main__":
    kind, folder = sys.argv[1], sys.argv[2]
    if os.path.isdir(folder) and os.listdir(folder):
        sys.exit(0)  # already made
    {"mixed": mixed, "small": small, "huge": huge}[kind](folder, *sys.argv[3:])
