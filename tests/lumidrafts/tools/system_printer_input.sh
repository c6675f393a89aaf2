#!/usr/bin/env bash
# Printing on a system printer, driven by real X input (xdotool): a private print server (its
# own configuration, spool and socket in the scratch folder, the programs pointed at it through
# CUPS_SERVER) holds one queue, the default, whose device is a file. The print tab and the paper
# tool both start on that printer with the printable area the printer reports; Print with its
# options (copies typed into the options dialog) sends one job each, and the job's document is
# read back: one document per job, the pages and copies asked for in their order, the photo at the
# job's 300 pixels per inch. A queue that refuses jobs, and one that is gone, give "Failed to
# access printer" with the server's reason; no job leaves a file in the temporary folder.
#
#   system_printer_input.sh PRINT_TAB_DEMO PAPER_DEMO [SCREENSHOT]
#
# Without a display it runs itself under its own Xvfb. SCREENSHOT keeps pictures of the print tab
# on the printer (SCREENSHOT), its options dialog (-options) and the paper tool (-paper). Where
# the print server cannot start, the test fails with the reason.
set -uo pipefail

tab_demo=${1:?usage: system_printer_input.sh PRINT_TAB_DEMO PAPER_DEMO [SCREENSHOT]}
paper_demo=${2:?usage: system_printer_input.sh PRINT_TAB_DEMO PAPER_DEMO [SCREENSHOT]}
keep=${3:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
me=system_printer_input
demo_name=print_demo
. "$(dirname "$0")/../browser/x_input.sh"
. "$(dirname "$0")/../dialogs/dialog_input.sh"

for tool in cupsd lpadmin lpstat cupsreject cupsaccept pdfinfo pdfimages pdftotext convert; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
    { echo "$me: $tool is missing (scripts/install-deps)"; exit 1; }
done
PATH=$PATH:/usr/sbin

# ---- the private print server
server=$scratch/cups
mkdir -p "$server"/{spool,tmp,cache,state,log} "$scratch/out" "$scratch/tmp"
# The server's filters run as its own user: they pass through to the spool, and write the
# queue's file.
chmod 0711 "$scratch" "$server"
chmod 0777 "$scratch/out"
cat >"$server/cupsd.conf" <<EOF
Listen $server/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
LogLevel info
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
cat >"$server/cups-files.conf" <<EOF
FileDevice Yes
ServerRoot $server
RequestRoot $server/spool
TempDir $server/tmp
CacheDir $server/cache
StateDir $server/state
ErrorLog $server/log/error_log
AccessLog $server/log/access_log
PageLog $server/log/page_log
Printcap $server/printcap
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
EOF
# A PDF printer on A4 with margins of its own (10 mm, 15 mm at the foot): the printable area
# 190 x 272 mm is the printer's, not the paper's default.
cat >"$server/scratch.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "SCRATCH.PPD"
*Manufacturer: "Scratch"
*Product: "(Scratch PDF)"
*ModelName: "Scratch PDF"
*ShortNickName: "Scratch PDF"
*NickName: "Scratch PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 gziptoany"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595.28 841.89]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595.28 841.89]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "28.35 42.52 566.93 813.54"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595.28 841.89"
EOF
export CUPS_SERVER=$server/cups.sock
cupsd -f -c "$server/cupsd.conf" -s "$server/cups-files.conf" >"$server/log/stdout" 2>&1 &
server_pid=$!
stop_server() {
  if kill -0 "$server_pid" 2>/dev/null; then kill "$server_pid"; wait "$server_pid" 2>/dev/null; fi
  finish
}
trap stop_server EXIT
server_failed() {
  echo "$me: the print server did not start: $*"
  cat "$server/log/stdout" "$server/log/error_log" 2>/dev/null | grep -v '^D' | tail -n 20
  exit 1
}
for _ in $(seq 1 300); do
  lpstat -r 2>/dev/null | grep -q 'is running' && break
  kill -0 "$server_pid" 2>/dev/null || server_failed "cupsd ended"
  sleep 0.1
done
lpstat -r 2>/dev/null | grep -q 'is running' || server_failed "it never answered on $CUPS_SERVER"
queue=Scratch_PDF
output=$scratch/out/job.pdf
lpadmin -p "$queue" -E -v "file://$output" -P "$server/scratch.ppd" 2>"$scratch/lpadmin" ||
  server_failed "the queue could not be made: $(cat "$scratch/lpadmin")"
lpadmin -d "$queue" || server_failed "the queue could not be made the default"

jobs_done() { lpstat -W completed -o "$queue" 2>/dev/null | wc -l; }
# Waits until the server has completed the given number of jobs, then keeps the last job's
# document as $1.
job_printed() {
  local want=$1 kept=$2 i
  for ((i = 0; i < 600; i++)); do
    [ "$(jobs_done)" -ge "$want" ] && [ -s "$output" ] && break
    sleep 0.1
  done
  if [ "$(jobs_done)" -ne "$want" ]; then
    lpstat -o "$queue" 2>&1
    grep -v '^D' "$server/log/error_log" 2>/dev/null | tail -n 20
    die "the server completed $(jobs_done) jobs, not $want"
  fi
  mv "$output" "$kept"
}
# The photo's pictures in the document: their pixels per inch across and down.
picture_ppi() { pdfimages -list "$1" 2>/dev/null | awk 'NR > 2 && $3 == "image" { print $13, $14 }'; }
temp_left() { find "$scratch/tmp" -mindepth 1 | head; }
# Clicks Print, types the copies into the options dialog and confirms it.
print_with_copies() {
  local print_x=$1 print_y=$2 copies=$3
  click "$print_x" "$print_y"
  told '^dialog options '
  dialog_line=$reply
  drawn "$(awk '{print $3}' <<<"$dialog_line")"
  keep_shot "$shot_name"
  coords 1582
  click "$x" "$y"
  xdotool key End shift+Home
  xdotool type --delay 60 "$copies"
  coords 1
  click "$x" "$y"
}

# ---- the print tab
# Photos of camera size, more pixels than the page takes: the job has them at its own resolution.
mkdir -p "$scratch/photos" "$scratch/data" "$scratch/cache"
convert -size 4500x3000 xc:'#c03030' -fill '#f0f0f0' -draw 'rectangle 0,700 4499,780' "$scratch/photos/pageone.png" &&
  convert -size 3000x4500 xc:'#30a040' -fill '#f0f0f0' -draw 'rectangle 0,1100 2999,1180' "$scratch/photos/pagetwo.png" ||
  die "could not make the photos"
start_window_manager
LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" TMPDIR="$scratch/tmp" GDK_GL=disable \
  NO_AT_BRIDGE=1 "$tab_demo" --tell-jobs "$scratch/photos/pageone.png" "$scratch/photos/pagetwo.png" \
  >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!
expect '^added ' "^added page=Page 2/2 .* printer=$queue area=190 x 272 mm$"
told '^ready '
read -r _ window _ _ _ _ _ _ _ _ print_x print_y <<<"$reply"
drawn "$window"
keep_shot "$keep"
shot_name=$base-options.png
# Both pages, two copies each: one job of four pages, each page's copies together.
print_with_copies "$print_x" "$print_y" 2
job_printed 1 "$scratch/tab-job.pdf"
[ "$(grep -c '%PDF-' "$scratch/tab-job.pdf")" -eq 1 ] || fail "the job's output holds more than one document"
pages=$(pdfinfo "$scratch/tab-job.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
[ "$pages" = 4 ] || fail "the print tab's job has '$pages' pages, not 4"
order=$(for p in 1 2 3 4; do pdftotext -q -f $p -l $p "$scratch/tab-job.pdf" - | tr -d ' \n\f'; echo -n ,; done)
[ "$order" = "pageone,pageone,pagetwo,pagetwo," ] || fail "the pages came out as '$order'"
size=$(pdfinfo "$scratch/tab-job.pdf" 2>/dev/null | sed -n 's/^Page size: *//p')
[[ "$size" =~ ^595\.[0-9]+\ x\ 841\.[0-9]+ ]] || fail "the pages are '$size', not A4"
ppi=$(picture_ppi "$scratch/tab-job.pdf")
[ "$(wc -l <<<"$ppi")" -eq 4 ] || fail "the job holds these pictures: '$ppi'"
while read -r across down; do
  [ "$across" -ge 299 ] && [ "$across" -le 301 ] && [ "$down" -ge 299 ] && [ "$down" -le 301 ] ||
    fail "a photo is at $across x $down pixels per inch, not the job's 300"
done <<<"$ppi"
[ -z "$(temp_left)" ] || fail "the job left files in the temporary folder: $(temp_left)"

# A queue that takes no jobs: the user hears so, with the server's reason.
cupsreject -r "out of paper" "$queue"
print_with_copies "$print_x" "$print_y" 1
expect '^message ' '^message Failed to access printer \| .*not accepting jobs'
[ "$(jobs_done)" -eq 1 ] || fail "a refused job was printed"
[ -z "$(temp_left)" ] || fail "the refused job left files in the temporary folder: $(temp_left)"
cupsaccept "$queue"

kill "$demo_pid"
wait "$demo_pid" 2>/dev/null
demo_pid=

# ---- the paper tool
: >"$scratch/stdout"
seen=0
LUMIDRAFTS_DATA_DIR="$scratch/data" XDG_CACHE_HOME="$scratch/cache" XDG_CONFIG_HOME="$scratch/config" \
  TMPDIR="$scratch/tmp" GDK_GL=disable NO_AT_BRIDGE=1 \
  "$paper_demo" --system-printer >"$scratch/stdout" 2>"$scratch/stderr" &
demo_pid=$!
expect '^ready ' "^ready [0-9]+( [0-9]+){8} printer=$queue area=190 x 272 mm$"
read -r _ window _ _ _ _ _ _ print_x print_y _ <<<"$reply"
drawn "$window"
keep_shot "$base-paper.png"
shot_name=$base-paper-options.png
print_with_copies "$print_x" "$print_y" 3
job_printed 2 "$scratch/paper-job.pdf"
[ "$(grep -c '%PDF-' "$scratch/paper-job.pdf")" -eq 1 ] || fail "the paper job's output holds more than one document"
pages=$(pdfinfo "$scratch/paper-job.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
[ "$pages" = 3 ] || fail "the paper tool's job has '$pages' pages, not 3 copies"
[ -z "$(temp_left)" ] || fail "the paper job left files in the temporary folder: $(temp_left)"

# The printer goes away while the tool holds it.
lpadmin -x "$queue"
print_with_copies "$print_x" "$print_y" 1
expect '^message ' '^message Failed to access printer \| .+'
[ -z "$(temp_left)" ] || fail "the job on a gone printer left files in the temporary folder: $(temp_left)"

if [ "$failures" -ne 0 ]; then
  sed 's/^/print_demo: /' "$scratch/stdout"
  exit 1
fi
echo "system_printer_input: the print tab and the paper tool print on the server's default queue with its" \
  "printable area; one document per job with the pages and copies asked for, the photo at 300 ppi;" \
  "a refused job and a gone printer say why and leave no temporary file"
