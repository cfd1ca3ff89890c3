#!/usr/bin/env bash
# Draws the application's artwork into resources/images with ImageMagick. Every picture is drawn
# at twice its size in points and saved as "<name>@2x.png", then reduced to a copy at its size in
# points, "<name>.png" (each pixel the mean of a 2 x 2 block), which screens of one pixel a point
# use; the UI layer looks them up by name. Run it again after changing a picture and commit the
# PNG files. With --1x it only writes the reduced copies of the pictures already drawn.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/images"

# The reduced copy of every "<name>@2x.png".
one_x_copies() {
  local f
  for f in *@2x.png; do
    convert "$f" -filter box -resize 50% -depth 8 -define png:exclude-chunks=date,time "${f%@2x.png}.png"
  done
}
if [[ "${1:-}" == "--1x" ]]; then
  one_x_copies
  exit 0
fi
FONT=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc

# new <name> <w> <h> <background> <draw arguments...>   (sizes in pixels, i.e. twice the points)
new() {
  local name="$1" w="$2" h="$3" bg="$4"; shift 4
  convert -size "${w}x${h}" "xc:${bg}" "$@" -depth 8 -define png:exclude-chunks=date,time "${name}@2x.png"
}
# Same, for names that carry "@2x" themselves.
new_exact() {
  local name="$1" w="$2" h="$3" bg="$4"; shift 4
  convert -size "${w}x${h}" "xc:${bg}" "$@" -depth 8 -define png:exclude-chunks=date,time "${name}.png"
}
gradient() { # gradient <name> <w> <h> <top> <bottom>
  convert -size "${2}x${3}" "gradient:${4}-${5}" -depth 8 -define png:exclude-chunks=date,time "${1}@2x.png"
}
chevron_left() { # white "<" in a w x h box
  new "$1" "$2" "$3" none -stroke "$4" -strokewidth 5 -fill none \
    -draw "polyline $(( $2 - 6 )),4 6,$(( $3 / 2 )) $(( $2 - 6 )),$(( $3 - 4 ))"
}

# --- navigation bars and back button ---
gradient xiangqinbutton_normal 640 128 '#46779f' '#34628c'
gradient xiangqinbutton_select 640 128 '#2f587f' '#274b6d'
gradient homenavbg 640 128 '#3d6e99' '#396896'
gradient homenavbg_44 640 88 '#3d6e99' '#396896'
chevron_left mfanhui 24 42 white
new r-arrow 14 26 none -stroke white -strokewidth 4 -fill none -draw "polyline 3,3 11,13 3,23"
gradient bg_tabbar 640 98 '#fafafa' '#e8e8e8'
new Rounded-Rectangle-2-copy-52 24 16 none -fill white -draw "polygon 2,2 22,2 12,14"

# --- bar icons (22 x 22 points, white) ---
new saoma 44 44 none -stroke white -strokewidth 4 -fill none \
  -draw "polyline 4,14 4,4 14,4" -draw "polyline 30,4 40,4 40,14" -draw "polyline 40,30 40,40 30,40" \
  -draw "polyline 14,40 4,40 4,30" -draw "line 8,22 36,22"
new Cshezhi 44 44 none -stroke white -strokewidth 4 -fill none -draw "circle 22,22 22,10" \
  -draw "line 22,2 22,8" -draw "line 22,36 22,42" -draw "line 2,22 8,22" -draw "line 36,22 42,22" \
  -draw "line 8,8 12,12" -draw "line 32,32 36,36" -draw "line 36,8 32,12" -draw "line 8,36 12,32" \
  -fill white -draw "circle 22,22 22,18"
new Ctianjia 44 44 none -stroke white -strokewidth 4 -draw "line 22,6 22,38" -draw "line 6,22 38,22"
new CSearch 44 44 none -stroke white -strokewidth 4 -fill none -draw "circle 18,18 18,6" -draw "line 27,27 40,40"

# --- sign-in screen ---
new login_bg 640 614 none -fill '#4a7cab' -draw "polygon 0,614 0,420 120,330 260,420 400,300 520,380 640,320 640,614" \
  -fill '#5a8cba' -draw "polygon 0,614 0,500 160,430 300,520 460,440 640,520 640,614"
new logo 160 160 none -fill white -draw "roundrectangle 8,8 152,152 30,30" \
  -fill '#396999' -draw "roundrectangle 30,78 130,112 12,12" -draw "polygon 48,78 64,52 100,52 116,78" \
  -fill white -draw "circle 54,112 54,100" -draw "circle 106,112 106,100" \
  -fill '#396999' -draw "circle 54,112 54,106" -draw "circle 106,112 106,106"
new Profile 42 42 none -fill white -draw "circle 21,13 21,3" -draw "ellipse 21,40 17,14 180,360"
new passwordimage 38 48 none -stroke white -strokewidth 4 -fill none -draw "arc 8,2 30,30 180,360" \
  -draw "line 8,16 8,20" -draw "line 30,16 30,20" -stroke none -fill white -draw "roundrectangle 2,20 36,46 4,4"
new loginbutton_normal 556 92 none -fill '#f5a623' -draw "roundrectangle 0,0 555,91 10,10"
new loginbutton 556 92 none -fill '#d98c12' -draw "roundrectangle 0,0 555,91 10,10"

# --- home screen ---
gradient hometopbg 640 220 '#4d80ad' '#396896'
new m_avatar 130 130 none -fill white -draw "circle 65,65 65,2" -fill '#b9cde0' -draw "circle 65,50 65,26" \
  -draw "ellipse 65,118 40,34 180,360"
new levelbg 40 24 none -fill '#f5a623' -draw "roundrectangle 0,0 39,23 8,8"
new kuangkuang 170 170 none -fill white -stroke '#d7dee6' -strokewidth 2 -draw "roundrectangle 1,1 168,168 10,10"
new img_cheyuan 8 32 '#396896'
new img_shangji 8 32 '#f5a623'
new Shape-2-copy-24 40 40 none -stroke '#4b6997' -strokewidth 4 -fill none -draw "arc 6,6 34,34 30,330" \
  -fill '#4b6997' -stroke none -draw "polygon 28,2 38,12 26,16"
new Flagged-拷贝 24 24 none -fill '#ff3b30' -draw "circle 12,12 12,2"
new fabucheyuan 80 80 none -fill '#4b6997' -draw "roundrectangle 6,34 74,60 8,8" -draw "polygon 16,34 28,16 54,16 66,34" \
  -fill white -draw "circle 22,60 22,52" -draw "circle 58,60 58,52" \
  -fill '#f5a623' -draw "circle 64,18 64,4" -fill white -draw "rectangle 62,10 66,26" -draw "rectangle 56,16 72,20"
new paizhaozhushou 80 80 none -fill '#4b6997' -draw "roundrectangle 6,20 74,68 8,8" -draw "rectangle 26,12 54,22" \
  -fill white -draw "circle 40,44 40,28" -fill '#4b6997' -draw "circle 40,44 40,34"
new weidian 80 80 none -fill '#4b6997' -draw "polygon 8,30 16,10 64,10 72,30" -draw "rectangle 12,30 68,70" \
  -fill white -draw "rectangle 32,46 48,70"
new img_button_shangji_wo 80 80 none -fill '#4b6997' -draw "circle 40,26 40,10" -draw "ellipse 40,72 28,24 180,360" \
  -fill '#f5a623' -draw "circle 62,56 62,46"
new img_button_shangji_gonggong 80 80 none -fill '#4b6997' -draw "circle 26,30 26,18" -draw "circle 54,30 54,18" \
  -draw "ellipse 26,72 20,20 180,360" -draw "ellipse 54,72 20,20 180,360"

# --- business leads: row marks, the call button, the filter bar ---
phone_icon() { # phone_icon <name> <colour>: a handset in a 58 x 58 circle
  new "$1" 58 58 none -fill "$2" -draw "circle 29,29 29,1" -fill white \
    -draw "roundrectangle 17,13 25,24 3,3" -draw "roundrectangle 33,34 44,42 3,3" \
    -stroke white -strokewidth 6 -fill none -draw "arc 14,14 48,48 100,175"
}
phone_icon img_button_phone '#e69024'
phone_icon img_guoqi_phone '#d9d7d7'
stamp() { # stamp <name> <colour>: a round seal
  new "$1" 28 28 none -stroke "$2" -strokewidth 3 -fill none -draw "circle 14,14 14,2" \
    -draw "circle 14,14 14,7"
}
stamp img_yichuli '#e69024'
stamp img_guoqi '#8a8a8a'
stamp img_diushi '#c12909'
clock() { # clock <name> <colour>
  new "$1" 24 24 none -stroke "$2" -strokewidth 3 -fill none -draw "circle 12,12 12,2" \
    -draw "polyline 12,6 12,12 17,15"
}
clock img_shangji_time '#bdbdbd'
clock img_guoqi_clock '#d9d7d7'
new img_yuyue 28 28 none -fill '#396896' -draw "roundrectangle 2,5 26,26 4,4" -fill white \
  -draw "rectangle 2,10 26,12" -draw "rectangle 7,15 11,19" -draw "rectangle 13,15 17,19" \
  -fill '#396896' -draw "rectangle 7,1 9,7" -draw "rectangle 19,1 21,7"
gradient img_bg_optionBar 640 80 '#ffffff' '#eef1f4'
new buttonbg_option_select 160 80 '#dfe7f0'
new img_point 26 26 none -fill '#ff3b30' -draw "circle 13,13 13,2"
# The home screen's first-visit tip, shown at (90, 90) over the screen: its arrow points left at
# "发布车源" (the tool bar's first entry, left of the tip), at the height of the entry's icon.
new yd1 274 220 none -fill '#ffffffdd' -draw "roundrectangle 50,60 272,200 16,16" \
  -fill '#396896' -font "$FONT" -pointsize 26 -annotate +58+120 '点击这里发布车源' \
  -pointsize 22 -fill '#666666' -annotate +58+170 '轻点任意处关闭' \
  -fill '#ffffff' -stroke '#ffffff' -strokewidth 6 -draw "line 44,114 6,114" -draw "polyline 24,96 6,114 24,132"
new 图层-11 624 312 none -fill '#396896' -draw "roundrectangle 40,150 584,250 40,40" \
  -draw "polygon 140,150 220,70 420,70 500,150" -fill none -stroke '#396896' -strokewidth 24 \
  -draw "circle 170,250 170,210" -draw "circle 454,250 454,210"
new img_error_noinfo 640 236 none -stroke '#c4ccd6' -strokewidth 10 -fill none -draw "circle 300,110 300,40" \
  -draw "line 350,160 400,210" -stroke none -fill '#c4ccd6' -draw "circle 280,100 280,92" -draw "circle 322,100 322,92"
new errorImage 180 180 none -stroke '#c4ccd6' -strokewidth 10 -fill none -draw "arc 20,40 160,180 200,340" \
  -draw "arc 50,74 130,154 200,340" -stroke none -fill '#c4ccd6' -draw "circle 90,140 90,128" \
  -stroke '#e06666' -strokewidth 10 -draw "line 30,30 150,150"

# --- loading popup marks (names carry their scale) ---
new_exact Upload-Download-Failure@2x 64 64 none -fill '#ff3b30' -draw "circle 32,32 32,2" \
  -stroke white -strokewidth 6 -draw "line 20,20 44,44" -draw "line 44,20 20,44"
new_exact Upload-success@2x 64 64 none -fill '#4cd964' -draw "circle 32,32 32,2" \
  -stroke white -strokewidth 6 -fill none -draw "polyline 17,33 28,44 48,22"

# --- paging footer ---
new pageButtonbg 148 72 none -fill white -stroke '#c9d3df' -strokewidth 2 -draw "roundrectangle 1,1 146,70 8,8"
new pageButton_select 148 72 none -fill '#eef1f4' -stroke '#d8dde3' -strokewidth 2 -draw "roundrectangle 1,1 146,70 8,8"
new downarrows 20 12 none -fill '#4b6894' -draw "polygon 0,0 20,0 10,12"

# --- state pager icons (22 x 22 points) ---
state_icon() { new "$1" 44 44 none -fill "$2" -draw "roundrectangle 2,2 42,42 8,8" -fill white -font "$FONT" -pointsize 26 -gravity center -annotate +0+0 "$3"; }
state_icon izaishou '#4cd964' '售'
state_icon icaogao '#8e8e93' '草'
state_icon iwenti '#ff3b30' '问'
state_icon iguoqi '#ff9500' '期'
state_icon idaishen '#5ac8fa' '审'
state_icon iyishou '#396896' '已'

# --- scan-to-sign-in ---
corner() { new "$1" 52 52 none -stroke '#4cd964' -strokewidth 8 -fill none -draw "polyline $2"; }
corner topLeft "4,48 4,4 48,4"
corner topRight "4,4 48,4 48,48"
corner bLeft "4,4 4,48 48,48"
corner bRight "4,48 48,48 48,4"
new buleLine 480 6 none -fill '#39a8ff' -draw "roundrectangle 0,0 479,5 3,3"
new pc_dealer 400 220 none -fill '#396896' -draw "roundrectangle 60,0 340,170 10,10" -fill '#dfe9f3' -draw "rectangle 74,14 326,156" \
  -fill '#396896' -draw "rectangle 180,170 220,200" -draw "roundrectangle 130,196 270,214 6,6"
new pc_loginbg 120 80 none -fill '#396896' -draw "roundrectangle 0,0 119,79 12,12"
new pc_loginok 200 80 none -fill '#4cd964' -draw "roundrectangle 0,0 199,79 12,12" \
  -stroke white -strokewidth 6 -fill none -draw "polyline 22,40 34,52 56,28"

# --- first-launch guide: four pages, tall (320 x 568) and short (320 x 480) ---
guide_page() { # guide_page <name> <h> <top colour> <bottom colour> <headline> <line> <dot>
  local name="$1" h="$2" top="$3" bottom="$4" headline="$5" line="$6" dot="$7"
  local mid=$(( h / 2 ))
  convert -size "640x${h}" "gradient:${top}-${bottom}" \
    -fill 'rgba(255,255,255,0.18)' -draw "circle 320,$(( mid - 120 )) 320,$(( mid - 290 ))" \
    -fill white -draw "roundrectangle 200,$(( mid - 200 )) 440,$(( mid - 40 )) 24,24" \
    -fill "${top}" -draw "roundrectangle 232,$(( mid - 130 )) 408,$(( mid - 90 )) 12,12" \
    -draw "polygon 262,$(( mid - 130 )) 290,$(( mid - 170 )) 350,$(( mid - 170 )) 378,$(( mid - 130 ))" \
    -font "$FONT" -fill white -pointsize 52 -gravity north -annotate "+0+$(( mid + 10 ))" "${headline}" \
    -pointsize 30 -annotate "+0+$(( mid + 90 ))" "${line}" -gravity northwest \
    -fill 'rgba(255,255,255,0.45)' -draw "circle 272,$(( h - 80 )) 272,$(( h - 72 ))" \
    -draw "circle 304,$(( h - 80 )) 304,$(( h - 72 ))" -draw "circle 336,$(( h - 80 )) 336,$(( h - 72 ))" \
    -draw "circle 368,$(( h - 80 )) 368,$(( h - 72 ))" \
    -fill white -draw "circle $(( 240 + 32 * dot )),$(( h - 80 )) $(( 240 + 32 * dot )),$(( h - 70 ))" \
    "${@:8}" -depth 8 -define png:exclude-chunks=date,time "${name}"
}
for size in tall short; do
  if [ "$size" = tall ]; then h=1136; suffix=""; else h=960; suffix="_s"; fi
  guide_page "qidongye1${suffix}@2x.png" $h '#3d6e99' '#23476b' '随时随地发布车源' '拍照、填写、发布，一部手机就够了' 1
  guide_page "qidongye2${suffix}@2x.png" $h '#2f8f83' '#1d5f57' '车源状态一目了然' '在售、草稿、问题、过期，随时掌握' 2
  guide_page "qidongye3${suffix}@2x.png" $h '#d98c12' '#a3660a' '商机提醒不错过' '买车、卖车、置换，客户需求及时送达' 3
  guide_page "qidongye4${suffix}@2x.png" $h '#5a4a9c' '#382d6b' '扫码登录网页端' '手机授权，电脑上继续工作' 4 \
    -fill none -stroke white -strokewidth 4 -draw "roundrectangle 200,$(( h - 220 )) 440,$(( h - 140 )) 40,40" \
    -stroke none -fill white -font "$FONT" -pointsize 34 -gravity south -annotate "+0+$(( 158 ))" '立即体验'
done

# --- photo-assistant album and Wi-Fi share ---
new img_button_paizhao 192 192 '#eef1f4' -stroke '#c9d3df' -strokewidth 2 -fill none -draw "rectangle 1,1 190,190" \
  -stroke none -fill '#4b6997' -draw "roundrectangle 48,68 144,136 10,10" -draw "rectangle 78,56 114,70" \
  -fill white -draw "circle 96,102 96,80" -fill '#4b6997' -draw "circle 96,102 96,90" \
  -fill '#8e8e93' -font "$FONT" -pointsize 22 -gravity south -annotate +0+14 '拍照'
new imageChecked 62 62 none -fill '#4cd964' -stroke white -strokewidth 3 -draw "circle 31,31 31,4" \
  -stroke white -strokewidth 5 -fill none -draw "polyline 18,32 27,41 45,21"
new tianjiazhaopian 440 300 none -fill '#dfe9f3' -draw "roundrectangle 20,40 300,240 12,12" \
  -fill '#396896' -draw "rectangle 34,54 286,206" -fill '#dfe9f3' -draw "rectangle 40,60 280,200" \
  -fill '#396896' -draw "rectangle 140,240 180,262" -draw "roundrectangle 100,258 220,272 6,6" \
  -fill '#4b6997' -draw "roundrectangle 320,90 420,270 14,14" -fill '#dfe9f3' -draw "rectangle 330,112 410,242" \
  -stroke '#f5a623' -strokewidth 8 -fill none -draw "arc 150,70 330,200 250,330" \
  -stroke none -fill '#f5a623' -draw "polygon 290,66 318,84 286,96"
new ftp_tishi 40 40 none -fill '#f5a623' -draw "circle 20,20 20,2" -fill white -font "$FONT" -pointsize 28 \
  -gravity center -annotate +0+0 '!'
new z-5 240 200 none -stroke '#c4ccd6' -strokewidth 14 -fill none -draw "arc 20,40 220,240 220,320" \
  -draw "arc 60,80 180,200 220,320" -stroke none -fill '#c4ccd6' -draw "circle 120,150 120,134" \
  -stroke '#e06666' -strokewidth 12 -draw "line 40,20 200,180"
new ftp_onceMore 40 40 none -fill white -stroke '#c9d3df' -strokewidth 2 -draw "roundrectangle 1,1 38,38 8,8"

# --- car pickers, option lists and photo views ---
gradient bg_tableviewHeader 640 50 '#f0f2f5' '#e4e7eb'
new image_line 640 2 '#dcdcdc'
new Unchecked 44 44 none -fill white -stroke '#c7c7cc' -strokewidth 3 -draw "circle 22,22 22,3"
new Checked 44 44 none -fill '#396896' -draw "circle 22,22 22,2" \
  -stroke white -strokewidth 4 -fill none -draw "polyline 12,23 19,30 32,15"
new Checked_unEdit 44 44 none -fill '#b7b7b7' -draw "circle 22,22 22,2" \
  -stroke white -strokewidth 4 -fill none -draw "polyline 12,23 19,30 32,15"
new duocaiColor 180 70 none -fill '#ff3b30' -draw "rectangle 0,0 29,69" -fill '#ff9500' -draw "rectangle 30,0 59,69" \
  -fill '#ffcc00' -draw "rectangle 60,0 89,69" -fill '#4cd964' -draw "rectangle 90,0 119,69" \
  -fill '#34aadc' -draw "rectangle 120,0 149,69" -fill '#5856d6' -draw "rectangle 150,0 179,69"
new qitacolor 180 70 '#f4f4f4' -stroke '#bbbbbb' -strokewidth 2 \
  -draw "line 0,70 70,0" -draw "line 40,70 110,0" -draw "line 80,70 150,0" -draw "line 120,70 190,0" -draw "line 160,70 230,0"
new st 56 44 '#f5a623' -fill white -font "$FONT" -pointsize 24 -gravity center -annotate +0+0 '首图'
new shangchuanshibai 120 120 '#00000080' -fill '#ff3b30' -draw "circle 60,48 60,22" \
  -stroke white -strokewidth 6 -draw "line 50,38 70,58" -draw "line 70,38 50,58" -stroke none \
  -fill white -font "$FONT" -pointsize 22 -gravity south -annotate +0+16 '上传失败'
new imageLoadFailed 48 48 none -fill '#ffffffcc' -draw "roundrectangle 2,6 46,42 6,6" \
  -stroke '#8e8e93' -strokewidth 3 -fill none -draw "roundrectangle 6,10 42,38 4,4" \
  -draw "polyline 8,34 18,22 26,30 32,24 40,34" -stroke '#ff3b30' -strokewidth 4 -draw "line 8,40 40,8"
# --- listing rows and their outbox overlay ---
new image_carDefault 180 120 '#e9edf2' -fill '#c3ccd6' -draw "roundrectangle 40,50 140,92 10,10" -draw "polygon 58,50 76,30 110,30 126,50" \
  -fill '#e9edf2' -draw "circle 66,92 66,80" -draw "circle 116,92 116,80" -fill '#c3ccd6' -draw "circle 66,92 66,86" -draw "circle 116,92 116,86"
new '图层-7-拷贝-4' 20 20 '#f7f9fb'
new wweidian 20 20 '#fbf3f3'
new wdianji 20 20 '#f1dcdc'
new 'Ellipse-1-copy-2-拷贝-2' 32 32 none -fill '#d9534f' -draw "circle 16,16 16,2" -fill white -font "$FONT" -pointsize 22 -gravity center -annotate +0+0 '!'
new lightGray 20 20 '#9a9da3'
new darkGray 20 20 '#75787e'
new lightRed 20 20 '#e0605f'
new darkRed 20 20 '#b83b3a'

# --- camera and photo editor ---
new cap 136 136 none -fill none -stroke white -strokewidth 8 -draw "circle 68,68 68,6" \
  -stroke none -fill white -draw "circle 68,68 68,18"
new Button 136 64 none -fill '#f5a623' -draw "roundrectangle 0,0 135,63 10,10"
new you 60 120 none -fill '#ffffffcc' -draw "roundrectangle 0,0 59,119 10,10" \
  -stroke '#333333' -strokewidth 6 -fill none -draw "polyline 20,40 40,60 20,80"
tishi() { # tishi<n>: a reference angle, drawn on a grey card
  new "tishi$1" 150 100 '#3a3a3c' -stroke white -strokewidth 3 -fill '#8e8e93' "${@:2}"
}
tishi 1 -draw "polygon 20,70 30,45 60,35 100,38 125,55 130,72" -fill '#ffcc00' -draw "circle 32,58 32,53" \
  -fill '#1c1c1e' -draw "circle 45,76 45,66" -draw "circle 112,76 112,66"
tishi 2 -draw "polygon 20,72 25,55 50,38 90,35 120,45 130,70" -fill '#ff3b30' -draw "circle 118,58 118,53" \
  -fill '#1c1c1e' -draw "circle 38,76 38,66" -draw "circle 105,76 105,66"
tishi 3 -draw "polygon 10,70 14,52 45,48 62,32 100,32 118,48 140,52 140,70" \
  -fill '#1c1c1e' -draw "circle 38,74 38,62" -draw "circle 112,74 112,62"
tishi 4 -draw "roundrectangle 25,25 125,80 8,8" -fill '#636366' -draw "rectangle 45,38 105,68" \
  -stroke white -draw "line 55,38 55,68" -draw "line 75,38 75,68" -draw "line 95,38 95,68"
tishi 5 -fill none -draw "circle 75,55 75,30" -draw "line 50,55 100,55" -draw "line 75,55 75,80" \
  -fill '#8e8e93' -draw "circle 75,55 75,48"
new paintbrush 80 80 none -stroke white -strokewidth 6 -draw "line 58,12 30,48" \
  -stroke none -fill white -draw "polygon 26,44 36,54 22,68 12,68 14,58"
new high---icon 80 80 none -fill white -draw "circle 40,40 40,24" -stroke white -strokewidth 5 \
  -draw "line 40,4 40,12" -draw "line 40,68 40,76" -draw "line 4,40 12,40" -draw "line 68,40 76,40" \
  -draw "line 14,14 20,20" -draw "line 60,60 66,66" -draw "line 66,14 60,20" -draw "line 14,66 20,60"
new xuanzhuan 80 80 none -stroke white -strokewidth 6 -fill none -draw "arc 12,12 68,68 -60,200" \
  -stroke none -fill white -draw "polygon 58,4 70,24 48,24"
new yin 80 80 none -fill white -draw "roundrectangle 30,8 50,40 6,6" -draw "roundrectangle 10,40 70,56 6,6" \
  -draw "rectangle 14,62 66,70"
new pshanchu 80 80 none -fill white -draw "rectangle 16,14 64,20" -draw "rectangle 32,6 48,14" \
  -draw "polygon 20,24 60,24 56,74 24,74" -stroke '#333333' -strokewidth 3 -draw "line 33,32 33,66" -draw "line 47,32 47,66"
emblem() { # emblem <x> <y> <r> <colour>: a round badge with a car, into the array EMB
  local x="$1" y="$2" r="$3"
  EMB=(-fill "$4" -draw "circle $x,$y $x,$(( y - r ))" -fill white
    -draw "roundrectangle $(( x - r * 6 / 10 )),$(( y - r / 10 )) $(( x + r * 6 / 10 )),$(( y + r * 3 / 10 )) 4,4"
    -draw "polygon $(( x - r * 4 / 10 )),$(( y - r / 10 )) $(( x - r / 5 )),$(( y - r * 4 / 10 )) $(( x + r / 5 )),$(( y - r * 4 / 10 )) $(( x + r * 4 / 10 )),$(( y - r / 10 ))")
}
# Plain logos (no title) and titled logos with room for the dealer's company name.
emblem 50 50 46 '#1d3f66'
new show_logo_1 200 100 none "${EMB[@]}" -fill '#1d3f66' -draw "roundrectangle 100,30 196,70 8,8"
new logo_1 400 100 none "${EMB[@]}" -fill '#1d3f66' -draw "roundrectangle 116,28 396,100 10,10"
emblem 30 30 28 '#d9731a'
new show_logo_2 200 60 none "${EMB[@]}" -fill '#d9731a' -draw "roundrectangle 64,14 196,46 8,8"
new logo_2 400 60 none "${EMB[@]}" -fill '#d9731a' -draw "roundrectangle 116,4 396,56 8,8"
emblem 70 70 66 '#2e8b57'
new show_logo_3 140 140 none "${EMB[@]}"
emblem 30 30 28 '#2e8b57'
new logo_3 180 160 none -fill '#2e8b57' -draw "roundrectangle 40,28 176,156 12,12" "${EMB[@]}"
new logo_bg 80 140 none -fill white -stroke '#c7c7cc' -strokewidth 2 -draw "roundrectangle 1,1 78,138 12,12"

# --- account side: account rows, sign-out, settings, feedback dialog, micro shop ---
new img_lianxiren 44 44 none -fill '#4b6997' -draw "circle 22,15 22,5" -draw "ellipse 22,42 16,14 180,360"
new img_gongsi 44 44 none -fill '#4b6997' -draw "rectangle 8,12 30,42" -draw "rectangle 30,22 38,42" \
  -fill white -draw "rectangle 13,17 17,21" -draw "rectangle 21,17 25,21" -draw "rectangle 13,26 17,30" \
  -draw "rectangle 21,26 25,30" -draw "rectangle 16,35 22,42"
new new_act 44 44 none -fill '#4b6997' -draw "roundrectangle 4,10 40,40 4,4" -fill white \
  -draw "rectangle 4,16 40,20" -fill '#4b6997' -draw "rectangle 12,4 16,14" -draw "rectangle 28,4 32,14"
new new_act1 44 44 none -fill '#4b6997' -draw "roundrectangle 4,10 40,40 4,4" -fill white \
  -draw "rectangle 4,16 40,20" -fill '#4b6997' -draw "rectangle 12,4 16,14" -draw "rectangle 28,4 32,14" \
  -fill '#ff3b30' -stroke white -strokewidth 2 -draw "circle 36,10 36,2"
new mlogout 580 80 none -fill '#e5484d' -draw "roundrectangle 0,0 579,79 10,10"
new set_logo 160 160 none -fill '#396999' -draw "roundrectangle 8,8 152,152 30,30" \
  -fill white -draw "roundrectangle 30,78 130,112 12,12" -draw "polygon 48,78 64,52 100,52 116,78" \
  -fill '#396999' -draw "circle 54,112 54,100" -draw "circle 106,112 106,100" \
  -fill white -draw "circle 54,112 54,106" -draw "circle 106,112 106,106"
new_exact yd2@2x 274 220 none -fill '#ffffff' -stroke '#ffffff' -strokewidth 6 -draw "line 232,50 232,6" \
  -draw "polyline 216,22 232,6 248,22" -stroke none -fill '#ffffffdd' -draw "roundrectangle 2,60 272,200 16,16" \
  -fill '#396896' -font "$FONT" -pointsize 30 -annotate +24+120 '分享微店点这里' \
  -pointsize 24 -fill '#666666' -annotate +24+170 '轻点任意处关闭'
new_exact weid@2x 120 120 none -fill '#396896' -draw "roundrectangle 0,0 119,119 20,20" -fill white \
  -draw "polygon 18,48 28,22 92,22 102,48" -draw "rectangle 24,48 96,98" -fill '#396896' -draw "rectangle 50,70 70,98"
new bg_alertview 40 40 none -fill white -stroke '#d0d0d0' -strokewidth 2 -draw "roundrectangle 1,1 38,38 10,10"
new buttonbg_alert_sure 168 60 none -fill '#396896' -draw "roundrectangle 0,0 167,59 14,14"
new buttonbg_alert_cancel 168 60 none -fill '#f2f2f2' -stroke '#cccccc' -strokewidth 2 -draw "roundrectangle 1,1 166,58 14,14"

# --- listing form ---
new tongkuanjia 300 28 none -fill '#fff3e0' -stroke '#f5a623' -strokewidth 2 -draw "roundrectangle 1,1 298,26 12,12"
new '矩形-5' 104 104 none -fill white -stroke '#c8c8c8' -strokewidth 3 -draw "roundrectangle 2,2 101,101 8,8" \
  -stroke '#b0b0b0' -strokewidth 5 -draw "line 52,30 52,74" -draw "line 30,52 74,52"
new m_demo 230 64 none -fill white -stroke '#c8c8c8' -strokewidth 2 -draw "roundrectangle 1,1 228,62 10,10"
new m_plus 24 24 none -stroke '#396896' -strokewidth 4 -draw "line 12,3 12,21" -draw "line 3,12 21,12"

# --- listing editor bar buttons (31 x 31 points, white) ---
new Cfabu 62 62 none -stroke white -strokewidth 4 -fill none -draw "polygon 6,30 56,8 40,54 30,36" \
  -draw "line 30,36 56,8"
new Cshangchuan 62 62 none -stroke white -strokewidth 4 -fill none \
  -draw "polyline 14,46 6,46 6,30 14,22 24,22 30,12 44,12 52,22 56,30 56,46 48,46" \
  -draw "line 31,54 31,28" -draw "polyline 22,36 31,27 40,36"
new Cbaocun 62 62 none -stroke white -strokewidth 4 -fill none -draw "polygon 8,8 46,8 54,16 54,54 8,54" \
  -draw "rectangle 18,8 42,22" -draw "rectangle 16,34 46,54"


# --- listing detail ---
new Cshanchu 62 62 none -stroke white -strokewidth 4 -fill none -draw "line 14,16 48,16" -draw "line 25,10 37,10" \
  -draw "polyline 18,18 21,52 41,52 44,18" -draw "line 27,24 27,46" -draw "line 35,24 35,46"
new Cbianji 62 62 none -stroke white -strokewidth 4 -fill none -draw "polyline 14,48 16,38 42,12 50,20 24,46 14,48" \
  -draw "line 36,18 44,26"
new pricebg 582 90 '#f4f7fa' -fill none -stroke '#d5e0ea' -strokewidth 2 -draw "rectangle 1,1 580,88"
new barbg 8 84 '#f2f2f2' -fill '#e2e2e2' -draw "rectangle 0,82 8,84"
new '图层-13' 8 32 '#396897'
new kx_time 24 24 none -stroke '#a9a9a9' -strokewidth 2 -fill none -draw "circle 12,12 12,2" -draw "polyline 12,6 12,12 17,15"
new kx_skim 28 24 none -stroke '#a9a9a9' -strokewidth 2 -fill none -draw "ellipse 14,12 12,7 0,360" -fill '#a9a9a9' -draw "circle 14,12 14,8"
new 1_5 40 40 none -fill '#396897' -draw "circle 20,13 20,5" -draw "ellipse 20,36 13,11 180,360"
new imagepagecontrol 122 34 none -fill '#00000088' -draw "roundrectangle 0,0 121,33 16,16"

one_x_copies
echo "Artwork written to $(pwd)"
