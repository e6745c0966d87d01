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

rem Sets variable %1 to the console's code page, or to nothing if it cannot be read. chcp's answer
rem goes through a file: a `for /f` over ('chcp') would start another cmd, and the AutoRun of the
rem user's cmd (often `chcp 65001`) would then switch this very console under the launcher. The
rem file lies in a folder of its own, made afresh (md fails on one that exists), so that two
rem launchers at once never read each other's answer.
:read_code_page
setlocal
set "page="
set "answer_folder="
if not defined TEMP goto code_page_read
for /l %%n in (1,1,20) do if not defined answer_folder call :make_answer_folder
if not defined answer_folder goto code_page_read
chcp >"%answer_folder%\chcp.txt" 2>nul
call :page_in_chcp_answer page "%answer_folder%\chcp.txt"
rd /s /q "%answer_folder%" >nul 2>&1
:code_page_read
endlocal & set "%1=%page%"
goto :eof

:make_answer_folder
set "candidate=%TEMP%\run-as-gbk-console-%RANDOM%%RANDOM%"
md "%candidate%" >nul 2>&1 && set "answer_folder=%candidate%"
goto :eof

rem Sets variable %1 to the code page that chcp's answer in file %2 names, or to nothing if it
rem names none. The answer is in the system's language: other words before the number, a colon of
rem another script (Chinese has a full-width one, with no space after it), a period after the
rem number ("Aktive Codepage: 850."). So what counts is the digits at the end of its last line,
rem after any spaces and periods there. (This file stays ASCII: cmd reads it in the console's page.)
rem Self-contained, so that the tests can call it alone, fed each kind of answer. No delayed
rem expansion: Wine's cmd does not take parts of a variable with it.
:page_in_chcp_answer
setlocal
set "answer="
set "number="
for /f "usebackq tokens=*" %%l in (%2) do set "answer=%%l"
:drop_answer_end
if not defined answer goto answer_read
if "%answer:~-1%"==" " (set "answer=%answer:~0,-1%" & goto drop_answer_end)
if "%answer:~-1%"=="." (set "answer=%answer:~0,-1%" & goto drop_answer_end)
:take_last_digit
if not defined answer goto answer_read
set "last=%answer:~-1%"
set "digit="
for %%d in (0 1 2 3 4 5 6 7 8 9) do if "%last%"=="%%d" set "digit=%%d"
if not defined digit goto answer_read
set "number=%digit%%number%"
set "answer=%answer:~0,-1%"
goto take_last_digit
:answer_read
endlocal & set "%1=%number%"
goto :eof
