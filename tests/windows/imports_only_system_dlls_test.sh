#!/usr/bin/env bash
# The program copied alone to a Windows machine must start: every DLL it imports has to be one
# that Windows itself provides, none of the compiler's runtime DLLs.
set -euo pipefail

objdump=$1 program=$2
windows_own='^(kernel32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+|ntdll|user32|advapi32|shell32)\.dll$'

imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
[[ -n $imports ]] || { echo "no import table found in $program" >&2; exit 1; }

foreign=$(grep -viE "$windows_own" <<<"$imports" || true)
if [[ -n $foreign ]]; then
    echo "$program imports DLLs that Windows does not provide:" >&2
    echo "$foreign" >&2
    exit 1
fi
echo "imports only Windows' own DLLs:" $imports
