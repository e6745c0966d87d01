@echo off
rem Usage: run-as-gbk-console.cmd COMMAND [ARG...]
rem
rem Runs COMMAND in this console switched to code page 936 (GBK), so that its Chinese lines show as
rem Chinese whatever page the console was in, then gives the console its page back, also when
rem COMMAND fails. The code page is the console's, not the bytes': output redirected to a file or a
rem pipe passes untouched. The exit status is COMMAND's.
setlocal DisableDelayedExpansion
set "me=run-as-gbk-console"
if "%~1"=="" (
    >&2 echo usage: %me% COMMAND [ARG...]
    exit /b 2
)

call :read_code_page saved_page
set "switched="
if not defined saved_page (
    >&2 echo %me%: cannot read this console's code page, so it stays as it is
    goto run
)
rem Without a console there is no page to set (Wine then says 0), and nothing to show Chinese on.
if "%saved_page%"=="0" goto run
if "%saved_page%"=="936" goto run
chcp 936 >nul 2>&1
call :read_code_page page
if "%page%"=="936" (
    set "switched=yes"
) else (
    >&2 echo %me%: this console cannot switch to code page 936
)

:run
call :run_command %*
set "status=%errorlevel%"

if not defined switched exit /b %status%
chcp %saved_page% >nul 2>&1
call :read_code_page page
if not "%page%"=="%saved_page%" (
    >&2 echo %me%: could not give the console its code page %saved_page% back
)
exit /b %status%

rem A subroutine, so that a batch file as COMMAND ends here and not the whole of this one, and so
rem that COMMAND's status survives: under Wine a plain call of a program loses it.
:run_command
%*
goto :eof

rem Sets variable %1 to the console's code page, or to nothing if chcp's words hold none. They are
rem in the system's language and some end with a period ("Aktive Codepage: 850."), so only the last
rem word counts, and only if digits are all that is left of it. chcp's exit status is not relied
rem upon: what it says afterwards is.
:read_code_page
set "%1="
set "chcp_line="
for /f "tokens=*" %%l in ('chcp 2^>nul') do set "chcp_line=%%l"
if not defined chcp_line goto :eof
set "last_word="
for %%w in (%chcp_line%) do set "last_word=%%w"
if defined last_word set "last_word=%last_word:.=%"
if not defined last_word goto :eof
for /f "delims=0123456789" %%x in ("%last_word%") do goto :eof
set "%1=%last_word%"
goto :eof
