#!/usr/bin/python3
"""Checks the forge's workflows by what they mean, on their parsed form, with the forge's rules.
Usage: .ci/check-workflows.py WORKFLOW...  |  .ci/check-workflows.py --upload-paths WORKFLOW
Reports each fault as FILE:LINE: REASON on standard error, and fails if there is one; with
--upload-paths, prints the globs that the upload-artifact steps upload instead, one a line."""
import re
import sys

import yaml

TAG_VERSION_SCRIPT = ".ci/check-tag-version"  # compares a tag with CMakeLists.txt's version
PAGE_FOLDER = "build/web-test/page"  # where the web-test preset builds the page it tests
PAGE_TESTS = "cmake --workflow --preset web-test"
# A step that builds, tests or installs the tools for it: more than a minute's work, however the
# command is spelt (/usr/bin/cmake, ./.ci/run).
BUILDS = re.compile(r"(^|[\s;&|(])((\S*/)?(cmake|ctest)|(bash )?(\./)?\.ci/(run|install-packages))(\s|$)")
# The one way a step compares the tag: the script alone, its status the step's own.
TAG_VERSION_STEP = re.compile(r'bash \.ci/check-tag-version "\$\w+"')

class Mapping(dict):  # knows its line, and where each value ends (for a comment after it)
    line, ends = 0, {}

class Loader(yaml.SafeLoader):  # the safe one, but refusing a key written twice, as the forge does
    pass

def construct_mapping(loader, node):
    loader.flatten_mapping(node)
    mapping = Mapping()
    mapping.line, mapping.ends = node.start_mark.line + 1, {}
    for key_node, value_node in node.value:
        key = loader.construct_object(key_node, deep=True)
        if key in mapping:
            raise yaml.MarkedYAMLError(problem=f"the key {key} is written twice",
                                       problem_mark=key_node.start_mark)
        mapping[key] = loader.construct_object(value_node, deep=True)
        mapping.ends[key] = value_node.end_mark
    return mapping

Loader.add_constructor(yaml.resolver.BaseResolver.DEFAULT_MAPPING_TAG, construct_mapping)

class Workflow:
    def __init__(self, path):
        self.path, self.faults = path, []
        with open(path, encoding="utf-8") as file:
            self.lines = file.read().split("\n")
        self.data = yaml.load("\n".join(self.lines), Loader=Loader)
        self.jobs = self.data.get("jobs") if isinstance(self.data, Mapping) else None
        if not isinstance(self.jobs, Mapping) or not all(
                isinstance(job, Mapping) for job in self.jobs.values()):
            raise ValueError("no jobs: mapping of jobs")

    def fault(self, where, message):
        self.faults.append(f"{self.path}:{where.line}: {message}")

    def needs(self, name):  # every job that the job NAME waits for, directly or through another
        waited, todo = set(), [name]
        while todo:
            wanted = self.jobs.get(todo.pop(), {}).get("needs", [])
            for need in set([wanted] if isinstance(wanted, str) else wanted) - waited:
                waited.add(need)
                todo.append(need)
        return waited

def steps_of(job):
    return [step for step in job.get("steps") or [] if isinstance(step, Mapping)]

def action(step):  # actions/checkout, without the commit
    return str(step.get("uses", "")).split("@")[0]

def script(step):
    return str(step.get("run", ""))

# A tag or a branch can be moved to other code, a short commit can come to name another as the
# repository grows; the release in a comment after the commit is for readers and dependabot.
def check_pin(workflow, owner):
    if "uses" not in owner:
        return
    uses, end = str(owner["uses"]), owner.ends["uses"]
    comment = workflow.lines[end.line][end.column:]
    reference = re.fullmatch(r"[A-Za-z0-9_.-]+/[A-Za-z0-9_./-]+@(\S+)", uses)
    if not reference:
        workflow.fault(owner, f"an action not named as owner/repository@commit: {uses}")
    elif not re.fullmatch(r"[0-9a-f]+", reference[1]):
        workflow.fault(owner, f"an action pinned by a tag or a branch: {uses}")
    elif len(reference[1]) != 40:
        workflow.fault(owner, f"an action pinned by a short commit: {uses}")
    elif not re.fullmatch(r" +# v[0-9]+(\.[0-9]+)*", comment):
        workflow.fault(owner, f"an action pinned without its release in a comment after it: {uses}")

# A job's token has the job's own permissions, or else the workflow's; with neither, the forge's
# default, which may write. A job that may write runs none of the project's code (it checks
# nothing out), and waits for every job whose proof it publishes, none of which may have failed.
# One that may publish the pages or get an identity token runs the deploy action alone.
def granted_writes(workflow, job):  # (whose permissions: the job has, the scopes it may write)
    owner = next((owner for owner in (job, workflow.data) if "permissions" in owner), None)
    granted = owner["permissions"] if owner is not None else None
    if isinstance(granted, Mapping):
        return owner, [f"{scope}: write" for scope, level in sorted(granted.items())
                       if level == "write"]
    if granted in ("read-all", "write-all"):
        return owner, ["write-all"] if granted == "write-all" else []
    return owner, None

def check_token(workflow, name, job):
    owner, writes = granted_writes(workflow, job)
    if owner is None:
        return workflow.fault(job, f"the job {name} gets the forge's default token: give the "
                                   "workflow or the job permissions: of its own ({} for none)")
    if writes is None:
        return workflow.fault(owner, f"permissions that this check cannot read: "
                                     f"{owner['permissions']}")
    if not writes:
        return
    may_write = f"the job {name} may write ({' and '.join(writes)}, from the " \
                f"{'job' if owner is job else 'workflow'}'s permissions:)"
    steps = steps_of(job)
    if any(re.match(r"actions/checkout$|\./", action(step)) for step in steps):
        workflow.fault(job, f"{may_write} and checks out the repository, whose code would get it")
    others = [step for step in steps if action(step) != "actions/deploy-pages"]
    if re.search(r"pages|id-token|write-all", str(writes)) and others:
        workflow.fault(job, f"{may_write.replace('may write', 'may publish the pages')} but also "
                            f"runs {len(others)} step(s) besides the deploy action")
    for other in workflow.jobs.keys() - workflow.needs(name) - {name}:
        if name not in workflow.needs(other):
            workflow.fault(job, f"{may_write} without waiting for the job {other}, whose proof it "
                                "relies on: add it to its needs")
    if re.search(r"\b(always|failure|cancelled)\s*\(", str(job.get("if", ""))):
        workflow.fault(job, f"{may_write} and runs even after a job it needs has failed")

# A condition can skip a proof and leave the run green: none on a job or a step, but on a job that
# may write, which check_token holds to waiting for every proof.
def check_conditions(workflow, name, job):
    if job.get("if") is not None and not granted_writes(workflow, job)[1]:
        workflow.fault(job, f"the job {name} has a condition, which can skip it and leave the run green")
    for step in steps_of(job):
        if step.get("if") is not None:
            workflow.fault(step, f"a step of the job {name} has a condition, which can skip it and "
                                 "leave the run green")

def check_goes_on_after_failing(workflow, name, job):
    for owner in [job] + steps_of(job):
        if owner.get("continue-on-error", False) is not False:
            what = f"the job {name}" if owner is job else f"a step of the job {name}"
            workflow.fault(owner, f"continue-on-error on {what}: its failure leaves the run green")

# A step of a job on a Windows runner runs cmake or ctest, in at most four lines, and never reads
# CMakeCache.txt: commands that .ci/run has run here first, under Wine. It fails closed, too: its
# shell, pwsh, goes on after a command that fails and ends the step with the last one's status.
# So every ctest says --no-tests=error, and a command follows another only where it cannot
# succeed once that one failed: cmake --build or ctest right after a configure. A comment can
# hide an option from the command; a subexpression or an escape runs or changes something else.
WINDOWS_LINES_REFUSED = (
    (r"(?!(cmake|ctest)( |$))", "a Windows step runs something other than cmake or ctest"),
    (r".*CMakeCache", "a Windows step reads CMake's cache"),
    (r".*(#|\$|`)", "a Windows step's line holds pwsh's own syntax (a comment, a variable, a "
                    "subexpression or an escape)"),
    (r".*[;|&]", "a Windows step's line runs more than one command"),
    (r"ctest(?= |$)(?!.* --no-tests=error( |$))", "a ctest on a Windows step without "
                                                 "--no-tests=error, which ends with 0 on no tests"),
    (r".*--no-tests=(?!error( |$))", "a ctest on a Windows step told to pass on no tests, whatever "
                                     "else it says"))
CONFIGURE = (r"cmake(?=.* (-S|--preset)[ =])"  # a configure, and nothing else
             r"(?!.* (--build|--workflow|--install|--open|-E|-P)( |=|$))")

def check_windows(workflow, name, job):
    labels = job.get("runs-on")
    labels = [labels] if isinstance(labels, str) else labels
    if not isinstance(labels, list) or not labels or "${{" in str(labels):
        workflow.fault(job, "a runs-on that this check cannot read (a matrix, say): name labels")
    elif not any(str(label).lower().startswith("windows") for label in labels):
        return
    for owner in workflow.data, job:
        shell = ((owner.get("defaults") or {}).get("run") or {}).get("shell", "pwsh")
        if shell != "pwsh":
            workflow.fault(job, f"the Windows job {name} runs its steps with the shell {shell}")
    for step in (step for step in steps_of(job) if "run" in step):
        if step.get("shell", "pwsh") != "pwsh":
            workflow.fault(step, f"a Windows step with the shell {step['shell']}, not pwsh")
        commands = [line.strip() for line in script(step).split("\n") if line.strip()]
        if len(commands) > 4:
            workflow.fault(step, "a Windows step of more than four lines")
        for previous, command in zip([None] + commands, commands):
            for pattern, reason in WINDOWS_LINES_REFUSED:
                if re.match(pattern, command):
                    workflow.fault(step, f"{reason}: {command}")
            if previous and not (re.match(CONFIGURE, previous)
                                 and re.match(r"(cmake --build|ctest)( |$)", command)):
                workflow.fault(step, "a Windows step runs a command after one whose failure it "
                                     f"does not share: {previous} -> {command}")

# What is published is the folder where the web preset builds the page, once its tests have passed.
def check_pages(workflow, name, job):
    steps = steps_of(job)
    for index, step in enumerate(steps):
        if action(step) == "actions/upload-pages-artifact":
            path = (step.get("with") or {}).get("path")
            if path != PAGE_FOLDER:
                workflow.fault(step, f"the pages are uploaded from {path}, not from {PAGE_FOLDER}")
            if not any(script(earlier).strip() == PAGE_TESTS for earlier in steps[:index]):
                workflow.fault(step, f"the pages are uploaded by the job {name} before the page's "
                                     f"tests ran ({PAGE_TESTS} in a step before)")

# Every string of VALUE, with its key, the key of the mapping that holds it and that mapping; an
# item of a list counts as the list's value.
def strings(value, key="", holder="", mapping=None):
    if isinstance(value, str):
        yield value, key, holder, mapping
    elif isinstance(value, list):
        for inner in value:
            yield from strings(inner, key, holder, mapping)
    elif isinstance(value, dict):
        for inner_key, inner in value.items():
            yield from strings(inner, str(inner_key), key, value)

# An expression is a whole value: an env: variable's, a with: input's, an environment's url or a
# condition; never part of a script, where a tag's name would be code, nor of another value.
def check_expressions(workflow):
    for value, key, holder, mapping in strings(workflow.data):
        allowed = holder in ("env", "with") or key == "if" or f"{holder}.{key}" == "environment.url"
        if "${{" in value and not (allowed and re.fullmatch(r"\$\{\{[^}]*\}\}", value.strip())):
            workflow.fault(mapping, f"an expression inside a script or as part of the value of "
                                    f"{key}; pass it through env: instead: {value.strip()}")

# A tag that is not the project's version fails the run in its first minute, not after an hour of
# building: a job runs the comparing script and builds nothing, and every job that builds waits.
def check_tag_version(workflow):
    push = workflow.data.get("on", workflow.data.get(True))  # YAML 1.1 reads the key on: as true
    push = push.get("push") if isinstance(push, Mapping) else None
    if not isinstance(push, Mapping) or "tags" not in push:
        return
    builds = {name for name, job in workflow.jobs.items()
              if any(BUILDS.search(script(step)) for step in steps_of(job))}
    checkers = {name for name, job in workflow.jobs.items()
                if any(TAG_VERSION_STEP.fullmatch(script(step).strip()) for step in steps_of(job))}
    if not checkers:
        workflow.fault(workflow.jobs, f"a workflow run for a tag, and no job compares the tag with "
                                      f"the project's version ({TAG_VERSION_SCRIPT}) first")
    for name in sorted(checkers & builds):
        workflow.fault(workflow.jobs[name], f"the job {name} compares the tag with the project's "
                                            "version but builds too, a longer job than a minute's")
    for name in sorted(builds - checkers):
        if checkers and not workflow.needs(name) & checkers:
            workflow.fault(workflow.jobs[name], f"the job {name} builds without waiting for the "
                                                "job that compares the tag with the version")

def check(workflow):
    check_expressions(workflow)
    check_tag_version(workflow)
    for name, job in workflow.jobs.items():
        for owner in [job] + steps_of(job):
            check_pin(workflow, owner)
        for rule in (check_token, check_conditions, check_goes_on_after_failing, check_windows,
                     check_pages):
            rule(workflow, name, job)

# The globs of the upload-artifact steps, one a line of their path: input, as the forge reads it.
def upload_paths(workflow):
    paths = []
    for step in (step for job in workflow.jobs.values() for step in steps_of(job)
                 if action(step) == "actions/upload-artifact"):
        for path in str((step.get("with") or {}).get("path", "")).split("\n"):
            if path.strip().startswith("!") or "${{" in path:
                workflow.fault(step, f"an upload path that this check cannot match: {path.strip()}")
            elif path.strip():
                paths.append(path.strip())
    if not paths and not workflow.faults:
        workflow.fault(workflow.jobs, "no upload-artifact step with a path")
    return paths

def main(arguments):
    printing_paths = arguments[:1] == ["--upload-paths"]
    files = arguments[1:] if printing_paths else arguments
    if not files or (printing_paths and len(files) > 1):
        print(__doc__, file=sys.stderr)
        return 2
    faults = []
    for path in files:
        try:
            workflow = Workflow(path)
            if printing_paths:
                print("\n".join(upload_paths(workflow)))
            else:
                check(workflow)
            faults += workflow.faults
        except (OSError, ValueError, yaml.YAMLError) as error:
            faults.append(f"{path}: cannot be read as a workflow: {error}")
    print("".join(f"{fault}\n" for fault in faults), end="", file=sys.stderr)
    return 1 if faults else 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
