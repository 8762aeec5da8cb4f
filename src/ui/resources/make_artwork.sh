#!/usr/bin/env bash
# Draws the program's own pictures with ImageMagick: the 440 x 300 splash picture and the
# program icon. The results are committed beside this script, so a build needs no ImageMagick;
# run it again only to change the artwork.
set -euo pipefail
cd "$(dirname "$0")"

font=DejaVu-Sans
font_bold=DejaVu-Sans-Bold

# Splash: a dusk sky over a mountain tarn, the program's name, and the maker's address on the
# strip at left 124, top 12, 189 x 21 that the window makes clickable.
convert -size 440x300 gradient:'#14324a'-'#6fa3b8' \
  -fill '#2b4a3a' -draw "polygon 0,210 70,150 120,185 190,120 260,190 320,140 440,215 440,300 0,300" \
  -fill '#1d3529' -draw "polygon 0,235 90,195 170,228 250,200 340,232 440,220 440,300 0,300" \
  -fill '#9cc9d9' -draw "ellipse 220,262 170,22 0,360" \
  -fill '#c7e3ec' -draw "ellipse 205,258 90,8 0,360" \
  -fill '#0f2533' -draw "rectangle 124,12 312,32" \
  -font "$font" -pointsize 11 -fill '#e8d9a8' -annotate +138+27 'fernwickworks.example.org' \
  -font "$font_bold" -pointsize 38 -fill '#f4ecd2' -annotate +52+92 'Tarn Vel! Backup' \
  -font "$font" -pointsize 16 -fill '#e8d9a8' -annotate +154+122 'Version 3.0 Free' \
  -font "$font" -pointsize 10 -fill '#dfe9ee' -annotate +12+292 'Fernwickworks (UK)   bzip2 archives, schedules and FTP upload' \
  -quality 90 -sampling-factor 4:2:0 -strip splash.jpg

# Icon: a folder-blue disc with a down arrow into a box, readable at 16 px.
convert -size 128x128 xc:none \
  -fill '#1f5f80' -draw "roundrectangle 6,6 121,121 24,24" \
  -fill '#f4ecd2' -draw "polygon 46,22 82,22 82,58 100,58 64,94 28,58 46,58" \
  -fill '#9cc9d9' -draw "rectangle 24,100 104,110" \
  -strip tarnvel.png
