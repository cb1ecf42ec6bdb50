#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How well the prepare step's colours match real photos, against general colour quantisers.

For each photo and colour count, the photo is area-averaged (in linear light) to the pattern's size, 120
stitches at the gauge 30/40; that picture is the reference, and every quantiser is given it as it is:

  purlgate   purlgate-cli prepare REF OUT.png --width W --gauge 10/10 --colours K (at most 4 a row)
  magick     ImageMagick convert REF +dither -colors K (no limit a row)
  pillow     Pillow's median cut refined by k-means, no dither (no limit a row)
  liq        libimagequant through Pillow, no dither, where Pillow has it (no limit a row)

and each answer is scored by the mean CIEDE2000 colour difference of its stitches from the reference's.
Lower is better. With more than 4 colours, `magick/4` is ImageMagick's palette held to 4 colours a row as
purlgate is: each row keeps the 4 of its colours that leave the least sum of differences, and each stitch
takes the nearest of those (the fair comparison; the unconstrained figures are what no 4-a-row answer may
reach). The photos are not part of the tests: see PHOTOS below for where they come from.

    colour_quality.py PURLGATE-CLI FOLDER

The photos are fetched once into FOLDER (apt-get download of their packages, unpacked there, nothing
installed), or taken from $PURLGATE_BENCH_PHOTOS (files named as in PHOTOS); FOLDER/photos/ then holds a copy
of each for the prepare benchmark.
"""

import itertools
import os
import shutil
import subprocess
import sys
import time

import numpy as np
from PIL import Image, features

# Photos that Debian packages carry, with their licences as their packages state them.
PHOTOS = [
    # (name, Debian package, path inside it, what, licence)
    ("astronaut", "python3-skimage", "usr/lib/python3/dist-packages/skimage/data/astronaut.png",
     "portrait", "public domain (NASA)"),
    ("grace_hopper", "python-matplotlib-data", "usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg",
     "portrait", "public domain (US Navy)"),
    ("coffee", "python3-skimage", "usr/lib/python3/dist-packages/skimage/data/coffee.png",
     "food", "CC0 (Rachel Michetti)"),
    ("rocket", "python3-skimage", "usr/lib/python3/dist-packages/skimage/data/rocket.jpg",
     "landscape", "public domain (SpaceX)"),
    ("retina", "python3-skimage", "usr/lib/python3/dist-packages/skimage/data/retina.jpg",
     "red round subject on black", "CC0 (Mikael Haggstrom)"),
    ("ihc", "python3-skimage", "usr/lib/python3/dist-packages/skimage/data/ihc.png",
     "noisy micrograph", "no known copyright restrictions (CMMI)"),
]
WIDTH = 120
GAUGE = (30, 40)


def fetch_photos(folder):
    """The photos, from $PURLGATE_BENCH_PHOTOS or from their Debian packages (downloaded, not installed)."""
    given = os.environ.get("PURLGATE_BENCH_PHOTOS")
    paths = {}
    for name, package, inner, _, _ in PHOTOS:
        if given:
            found = [f for f in os.listdir(given) if os.path.splitext(f)[0] == name]
            if found:
                paths[name] = os.path.join(given, found[0])
            continue
        unpacked = os.path.join(folder, "debs", package)
        if not os.path.isdir(unpacked):
            debs = os.path.join(folder, "debs")
            os.makedirs(debs, exist_ok=True)
            subprocess.run(["apt-get", "download", package], cwd=debs, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deb = [f for f in os.listdir(debs) if f.startswith(package + "_") and f.endswith(".deb")][0]
            subprocess.run(["dpkg-deb", "-x", os.path.join(debs, deb), unpacked + ".part"], check=True)
            os.rename(unpacked + ".part", unpacked)
        paths[name] = os.path.join(unpacked, inner)
    # A copy of each under its own name, for the prepare benchmark's photos ($PURLGATE_BENCH_PHOTOS).
    copies = os.path.join(folder, "photos")
    os.makedirs(copies, exist_ok=True)
    for name, path in paths.items():
        copy = os.path.join(copies, name + os.path.splitext(path)[1])
        if not os.path.exists(copy):
            shutil.copyfile(path, copy)
    return paths


def srgb_to_linear(v):
    v = v / 255.0
    return np.where(v <= 0.04045, v / 12.92, ((v + 0.055) / 1.055) ** 2.4)


def linear_to_srgb8(v):
    v = np.clip(v, 0, 1)
    e = np.where(v <= 0.0031308, 12.92 * v, 1.055 * v ** (1 / 2.4) - 0.055)
    return np.clip(np.rint(e * 255), 0, 255).astype(np.uint8)


def area_weights(src, dst):
    """A dst x src matrix: each target cell the area-weighted mean of the source cells it covers."""
    m = np.zeros((dst, src))
    scale = src / dst
    for t in range(dst):
        a, b = t * scale, (t + 1) * scale
        for s in range(int(a), min(src, int(np.ceil(b)))):
            m[t, s] = min(b, s + 1) - max(a, s)
        m[t] /= m[t].sum()
    return m


def area_average(rgb8, w, h):
    """The picture averaged to w x h in linear light, as linear floats."""
    lin = srgb_to_linear(rgb8.astype(np.float64))
    rows = area_weights(lin.shape[0], h)
    cols = area_weights(lin.shape[1], w)
    return np.einsum("ty,yxc->txc", rows, np.einsum("sx,yxc->ysc", cols, lin))


def linear_to_lab(lin):
    m = np.array([[0.4124564, 0.3575761, 0.1804375], [0.2126729, 0.7151522, 0.0721750],
                  [0.0193339, 0.1191920, 0.9503041]])
    xyz = lin @ m.T / np.array([0.95047, 1.0, 1.08883])
    f = np.where(xyz > (6 / 29) ** 3, np.cbrt(xyz), xyz / (3 * (6 / 29) ** 2) + 4 / 29)
    return np.stack([116 * f[..., 1] - 16, 500 * (f[..., 0] - f[..., 1]), 200 * (f[..., 1] - f[..., 2])], -1)


def ciede2000(lab1, lab2):
    l1, a1, b1 = lab1[..., 0], lab1[..., 1], lab1[..., 2]
    l2, a2, b2 = lab2[..., 0], lab2[..., 1], lab2[..., 2]
    c_mean = (np.hypot(a1, b1) + np.hypot(a2, b2)) / 2
    g = 0.5 * (1 - np.sqrt(c_mean ** 7 / (c_mean ** 7 + 25.0 ** 7)))
    a1p, a2p = (1 + g) * a1, (1 + g) * a2
    c1p, c2p = np.hypot(a1p, b1), np.hypot(a2p, b2)
    h1p = np.degrees(np.arctan2(b1, a1p)) % 360
    h2p = np.degrees(np.arctan2(b2, a2p)) % 360
    dl, dc = l2 - l1, c2p - c1p
    dh = h2p - h1p
    dh = np.where(dh > 180, dh - 360, np.where(dh < -180, dh + 360, dh))
    dh = np.where(c1p * c2p == 0, 0, dh)
    dhh = 2 * np.sqrt(c1p * c2p) * np.sin(np.radians(dh / 2))
    l_mean, cp_mean = (l1 + l2) / 2, (c1p + c2p) / 2
    hsum = h1p + h2p
    h_mean = np.where(np.abs(h1p - h2p) > 180, np.where(hsum < 360, hsum + 360, hsum - 360), hsum) / 2
    h_mean = np.where(c1p * c2p == 0, hsum, h_mean)
    t = (1 - 0.17 * np.cos(np.radians(h_mean - 30)) + 0.24 * np.cos(np.radians(2 * h_mean))
         + 0.32 * np.cos(np.radians(3 * h_mean + 6)) - 0.20 * np.cos(np.radians(4 * h_mean - 63)))
    sl = 1 + 0.015 * (l_mean - 50) ** 2 / np.sqrt(20 + (l_mean - 50) ** 2)
    sc = 1 + 0.045 * cp_mean
    sh = 1 + 0.015 * cp_mean * t
    rt = (-2 * np.sqrt(cp_mean ** 7 / (cp_mean ** 7 + 25.0 ** 7))
          * np.sin(np.radians(60 * np.exp(-(((h_mean - 275) / 25) ** 2)))))
    return np.sqrt((dl / sl) ** 2 + (dc / sc) ** 2 + (dhh / sh) ** 2 + rt * (dc / sc) * (dhh / sh))


def score(reference_lab, answer_path):
    rgb = np.asarray(Image.open(answer_path).convert("RGB"), dtype=np.float64)
    if rgb.shape[:2] != reference_lab.shape[:2]:
        raise SystemExit(f"{answer_path}: {rgb.shape[1]} x {rgb.shape[0]}, not the reference's size")
    most = max(len(np.unique(row.reshape(-1, 3), axis=0)) for row in rgb.astype(np.uint8))
    return float(ciede2000(reference_lab, linear_to_lab(srgb_to_linear(rgb))).mean()), most


def row_limited(reference_lab, answer_path, per_row=4):
    """The answer's palette held to per_row colours a row, each row keeping the ones of least total
    difference and each stitch the nearest of them: the mean CIEDE2000 difference."""
    rgb = np.asarray(Image.open(answer_path).convert("RGB"), dtype=np.float64)
    palette = np.unique(rgb.reshape(-1, 3), axis=0)
    lab = linear_to_lab(srgb_to_linear(palette))
    d = np.stack([ciede2000(reference_lab, np.broadcast_to(c, reference_lab.shape)) for c in lab], -1)
    if len(palette) <= per_row:
        return float(d.min(-1).mean())
    best = np.full(d.shape[0], np.inf)
    for subset in itertools.combinations(range(len(palette)), per_row):
        best = np.minimum(best, d[:, :, list(subset)].min(-1).sum(-1))
    return float(best.sum() / (d.shape[0] * d.shape[1]))


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: colour_quality.py PURLGATE-CLI FOLDER")
    cli, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    photos = fetch_photos(folder)
    have_convert = shutil.which("convert") is not None
    have_liq = features.check("libimagequant")
    peers = ["purlgate"] + (["magick"] if have_convert else []) + ["pillow"] + (["liq"] if have_liq else [])

    print(f"Mean CIEDE2000 difference from the photo area-averaged to {WIDTH} stitches at {GAUGE[0]}/{GAUGE[1]}"
          " (lower is better); purlgate keeps at most 4 colours a row, the others are unconstrained")
    print(f"{'photo':<14}{'size':>10} {'K':>2}" + "".join(f"{p:>10}" for p in peers)
          + (f"{'magick/4':>10}" if have_convert else "") + "  (most a row)")
    for name, _, _, what, licence in PHOTOS:
        if name not in photos:
            continue
        rgb8 = np.asarray(Image.open(photos[name]).convert("RGB"))
        h0, w0 = rgb8.shape[:2]
        w = WIDTH
        h = max(1, round(h0 * w / w0 * GAUGE[1] / GAUGE[0]))
        lin = area_average(rgb8, w, h)
        ref_path = os.path.join(folder, f"{name}-ref.png")
        Image.fromarray(linear_to_srgb8(lin)).save(ref_path)
        ref_lab = linear_to_lab(lin)
        for k in (4, 8):
            scores, most = [], []
            for peer in peers:
                out = os.path.join(folder, f"{name}-{k}-{peer}.png")
                if peer == "purlgate":
                    subprocess.run([cli, "prepare", ref_path, out, "--width", str(w), "--gauge", "10/10",
                                    "--colours", str(k)], check=True, stdout=subprocess.DEVNULL)
                elif peer == "magick":
                    subprocess.run(["convert", ref_path, "+dither", "-colors", str(k), out], check=True)
                else:
                    method = Image.Quantize.MEDIANCUT if peer == "pillow" else Image.Quantize.LIBIMAGEQUANT
                    img = Image.open(ref_path).convert("RGB")
                    img.quantize(colors=k, method=method, kmeans=1 if peer == "pillow" else 0,
                                 dither=Image.Dither.NONE).save(out)
                s, m = score(ref_lab, out)
                scores.append(s)
                most.append(m)
            limited = ""
            if have_convert:
                limited = (f"{row_limited(ref_lab, os.path.join(folder, f'{name}-{k}-magick.png')):>10.3f}"
                           if k > 4 else f"{'':>10}")
            print(f"{name:<14}{f'{w}x{h}':>10} {k:>2}" + "".join(f"{s:>10.3f}" for s in scores) + limited
                  + "  (" + " ".join(str(m) for m in most) + ")")
    print("photos: " + "; ".join(f"{n} ({what}, {lic})" for n, _, _, what, lic in PHOTOS if n in photos)
          + "; from the Debian packages python3-skimage and python-matplotlib-data")


if __name__ == "__main__":
    start = time.time()
    main()
    print(f"({time.time() - start:.1f} s)")
