# Shared by scripts/run and scripts/test: install what is missing, then configure and build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${MORVALINE_BUILD_DIR:-$ROOT/build}"

install_missing() {
  local missing=()
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done < "$ROOT/scripts/debian-packages.txt"
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Release by default: without debug information the build is a twentieth of the size (each test
# executable links the whole application) and quicker to link. MORVALINE_BUILD_TYPE picks another.
configure() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${MORVALINE_BUILD_TYPE:-Release}"
}

# Everything: the application, the local service, every test and benchmark (scripts/test).
build_all() {
  configure
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

# What scripts/run starts and nothing else: the application (its target brings the web engine and
# camera modules and the text face beside it), the modules it loads on first use that its target
# does not bring (the code reader, the phone number reader, where the tree has them), and the local
# dealer service.
build_app() {
  configure
  local targets=(morvaline morvaline-sim) known module
  known="$(ninja -C "$BUILD_DIR" -t targets all)"
  for module in morvaline_codereader morvaline_phonenumber; do
    grep -q "^$module: " <<<"$known" && targets+=("$module")
  done
  cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target "${targets[@]}"
}
