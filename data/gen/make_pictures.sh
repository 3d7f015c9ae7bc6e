#!/bin/sh
# Draws the shipped device pictures, category icons and tab icons with
# ImageMagick: simple shapes and the model's name. Run from the repository.
set -e
out=data/Images
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
model() { # file, body colour, label, draw primitives...
  file=$1 colour=$2 label=$3
  shift 3
  convert -size 160x160 xc:white -fill "$colour" -stroke '#333333' -strokewidth 2 \
    -draw "$1" -draw "${2:-point 0,0}" -draw "${3:-point 0,0}" \
    -fill '#222222' -stroke none -font "$font" -pointsize 18 -gravity south \
    -annotate +0+6 "$label" -strip -colors 32 "$out/$file"
}
gun_head='roundrectangle 40,20 120,70 12,12'
gun_grip='polygon 62,70 98,70 90,130 70,130'
model hs110.png '#4a90d9' HS110 "$gun_head" "$gun_grip"
model hs200.png '#2e7d32' HS200 "$gun_head" "$gun_grip" 'rectangle 50,32 70,52'
model hs200w.png '#00897b' HS200W "$gun_head" "$gun_grip" 'line 112,22 130,6'
model hs300dl.png '#6a1b9a' HS300DL 'roundrectangle 36,16 124,72 12,12' 'polygon 60,72 100,72 92,130 68,130' 'rectangle 46,28 76,56'
model pr500.png '#ef6c00' PR500 'rectangle 45,112 115,128' 'roundrectangle 55,25 105,110 10,10'
model pr520.png '#c62828' PR520 'rectangle 45,112 115,128' 'roundrectangle 50,20 110,110 10,10' 'circle 80,55 80,45'
model em20.png '#546e7a' EM20 'rectangle 40,50 120,110' 'rectangle 55,40 105,50'
model em30.png '#37474f' EM30 'rectangle 40,45 120,115' 'circle 80,80 80,65'
convert -size 160x160 xc:white -fill '#dddddd' -stroke '#999999' -strokewidth 3 \
  -draw 'roundrectangle 30,30 130,130 14,14' -fill '#777777' -stroke none -font "$font" \
  -pointsize 72 -gravity center -annotate +0+0 '?' -strip -colors 16 "$out/unknowndevice.png"
icon() { # file, colour, primitives
  convert -size 32x32 xc:none -fill "$2" -stroke none -draw "$3" -strip "$out/$1"
}
icon cat_handheld.png '#4a90d9' 'roundrectangle 6,4 26,14 3,3 polygon 12,14 20,14 18,28 14,28'
icon cat_presentation.png '#ef6c00' 'rectangle 8,24 24,28 roundrectangle 11,4 21,24 3,3'
icon cat_oem.png '#546e7a' 'rectangle 6,10 26,26 rectangle 11,6 21,10'
tab() { # name, primitives
  icon "tab_$1.png" '#607d8b' "$2"
  icon "tab_$1_sel.png" '#1e88e5' "$2"
}
tab comm 'rectangle 4,12 12,20 rectangle 20,12 28,20 rectangle 12,15 20,17'
tab read 'rectangle 4,6 8,26 rectangle 10,6 12,26 rectangle 14,6 18,26 rectangle 21,6 22,26 rectangle 24,6 28,26'
tab symb 'rectangle 4,4 14,14 rectangle 18,4 28,14 rectangle 4,18 14,28 rectangle 20,20 26,26'
tab data 'rectangle 6,4 26,28 rectangle 10,9 22,11 rectangle 10,15 22,17 rectangle 10,21 18,23'
tab tools 'circle 16,16 16,6 rectangle 14,2 18,30'
