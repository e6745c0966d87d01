#!/usr/bin/python3
"""Checks the forge's workflows by what they mean, read with a YAML parser.

Usage: .ci/check-workflows.py WORKFLOW...
       .ci/check-workflows.py --upload-paths WORKFLOW

Reports each fault as FILE:LINE: REASON on standard error and fails if there is one. With
--upload-paths, prints instead the paths (globs, one a line) that the workflow's upload-artifact
steps upload, for .ci/run to match against the files the package presets made.

The rules, each for a fault that would pass the forge unseen:
- every action pinned by its full commit, its release in a comment after it;
- every job's token chosen in the workflow, never the forge's default; a job's permissions are
  its own, or else the workflow's;
- a job that may write checks nothing out, waits for every job whose proof it relies on, and
  never runs after one of them failed; one that may publish the pages runs the deploy action alone;
- no job and no step goes on after failing (continue-on-error);
- on a Windows runner, a step runs cmake or ctest on the repository's own files and fails closed;
- the pages are uploaded from build/web/page, after the page's tests ran;
- an expression is always a whole value, never part of a script;
- a workflow run for a tag compares it with the project's version before anything is built.
"""
import re
import sys

import yaml

# The script that compares a tag with CMakeLists.txt's project(... VERSION ...).
TAG_VERSION_SCRIPT = ".ci/check-tag-version"
DEPLOY_PAGES = "actions/deploy-pages"
UPLOAD_PAGES = "actions/upload-pages-artifact"
PAGE_FOLDER = "build/web/page"
PAGE_TESTS = "cmake --workflow --preset web-test"
# What builds or tests: a job that runs one of these is "the long build" a tag must not wait for.
BUILDS = re.compile(r"(^|[\s;&|(])(cmake|ctest|bash \.ci/run|\.ci/run|bash \.ci/install-packages)(\s|$)")


class Mapping(dict):
    """A mapping that knows its line, and where each of its values ends (for the comment after)."""

    line = 0
    ends = {}


class Loader(yaml.SafeLoader):
    """The safe loader, reading YAML 1.2's booleans as the forge does: on, yes and no are words
    (the trigger key `on:` among them), only true and false are booleans. A key written twice is
    refused: the forge refuses it, and a loader keeping the last one would check another workflow.
    """


Loader.yaml_implicit_resolvers = {
    first: [(tag, pattern) for tag, pattern in resolvers if tag != "tag:yaml.org,2002:bool"]
    for first, resolvers in yaml.SafeLoader.yaml_implicit_resolvers.items()
}
Loader.add_implicit_resolver("tag:yaml.org,2002:bool", re.compile(r"^(?:true|True|TRUE|false|False|FALSE)$"), list("tTfF"))


def construct_mapping(loader, node):
    loader.flatten_mapping(node)
    mapping = Mapping()
    mapping.line = node.start_mark.line + 1
    mapping.ends = {}
    for key_node, value_node in node.value:
        key = loader.construct_object(key_node, deep=True)
        if key in mapping:
            raise yaml.constructor.ConstructorError(
                None, None, f"the key {key} is written twice", key_node.start_mark)
        mapping[key] = loader.construct_object(value_node, deep=True)
        mapping.ends[key] = value_node.end_mark
    return mapping


Loader.add_constructor(yaml.resolver.BaseResolver.DEFAULT_MAPPING_TAG, construct_mapping)


class Workflow:
    def __init__(self, path):
        self.path = path
        with open(path, encoding="utf-8") as file:
            self.text = file.read()
        self.lines = self.text.split("\n")
        self.data = yaml.load(self.text, Loader=Loader)
        if not isinstance(self.data, Mapping) or not isinstance(self.data.get("jobs"), Mapping):
            raise ValueError("no jobs: mapping at the top")
        self.jobs = self.data["jobs"]
        for name, job in self.jobs.items():
            if not isinstance(job, Mapping):
                raise ValueError(f"the job {name} is no mapping")
        self.faults = []

    def fault(self, where, message):
        self.faults.append(f"{self.path}:{getattr(where, 'line', 0)}: {message}")


def steps_of(job):
    steps = job.get("steps") or []
    return [step for step in steps if isinstance(step, Mapping)]


def action(step):
    """The action a step uses, without its reference: actions/checkout."""
    return str(step.get("uses", "")).split("@")[0]


def script(step):
    return str(step.get("run", ""))


# Which scopes a job's token may write, and where its permissions come from; None for the default
# token. `permissions: {}` means none; write-all means every scope.
def permissions(workflow, job):
    for owner, source in ((job, "the job's own"), (workflow.data, "the workflow's")):
        if "permissions" in owner:
            value = owner["permissions"]
            if value == "write-all":
                return {"write-all"}, source
            if value == "read-all":
                return set(), source
            if isinstance(value, Mapping):
                return {scope for scope, level in value.items() if level == "write"}, source
            workflow.fault(owner, f"permissions that this check cannot read: {value!r}")
            return {"write-all"}, source
    return None, None


def needs(workflow, name):
    """Every job that the job NAME waits for, directly or through another."""
    waited, todo = set(), [name]
    while todo:
        wanted = workflow.jobs.get(todo.pop(), {}).get("needs", [])
        for need in [wanted] if isinstance(wanted, str) else wanted:
            if need not in waited:
                waited.add(need)
                todo.append(need)
    return waited


def check_pins(workflow, owner):
    uses = owner.get("uses")
    if uses is None:
        return
    end = owner.ends["uses"]
    comment = workflow.lines[end.line][end.column:]
    match = re.fullmatch(r"[A-Za-z0-9_.-]+/[A-Za-z0-9_./-]+@([^ ]+)", str(uses))
    if not match:
        workflow.fault(owner, f"an action not named as owner/repository@commit: {uses}")
    elif not re.fullmatch(r"[0-9a-f]+", match[1]):
        workflow.fault(owner, f"an action pinned by a tag or a branch, which can be moved to other code: {uses}")
    elif len(match[1]) != 40:
        workflow.fault(owner, f"an action pinned by a short commit, which can come to name another: {uses}")
    elif not re.fullmatch(r" +# v[0-9]+(\.[0-9]+)*", comment):
        workflow.fault(owner, f"an action pinned without its release in a comment after it: {uses}{comment}")


def check_token(workflow, name, job):
    writes, source = permissions(workflow, job)
    if source is None:
        workflow.fault(job, f"the job {name} gets the forge's default token: give the workflow "
                            "or the job permissions: of its own ({} for none)")
        return
    if not writes:
        return
    scopes = [scope if scope == "write-all" else f"{scope}: write" for scope in sorted(writes)]
    what = f"{' and '.join(scopes)}, from {source} permissions:"
    steps = steps_of(job)
    if any(action(step) == "actions/checkout" or action(step).startswith("./") for step in steps):
        workflow.fault(job, f"the job {name} may write ({what}) and checks out the repository, "
                            "whose code would run with that token")
    publishes_pages = writes & {"pages", "id-token", "write-all"}
    others = [step for step in steps if action(step) != DEPLOY_PAGES]
    if publishes_pages and others:
        workflow.fault(job, f"the job {name} may publish the pages ({what}) but also runs "
                            f"{len(others)} step(s) besides the deploy action")
    waited = needs(workflow, name)
    for other in workflow.jobs:
        if other != name and other not in waited and name not in needs(workflow, other):
            workflow.fault(job, f"the job {name} may write ({what}) without waiting for the job "
                                f"{other}, whose proof it relies on: add it to its needs")
    condition = str(job.get("if", ""))
    if re.search(r"\b(always|failure|cancelled)\s*\(", condition):
        workflow.fault(job, f"the job {name} may write ({what}) and runs even after a job it "
                            f"needs has failed: if: {condition}")


def check_goes_on_after_failing(workflow, name, job):
    for owner in [job] + steps_of(job):
        if owner.get("continue-on-error", False) is not False:
            what = f"the job {name}" if owner is job else f"a step of the job {name}"
            workflow.fault(owner, f"continue-on-error on {what}: its failure would leave the run green")


def runs_on_windows(workflow, job):
    labels = job.get("runs-on")
    if isinstance(labels, str):
        labels = [labels]
    if not isinstance(labels, list) or not labels or any(
            not isinstance(label, str) or "${{" in label for label in labels):
        workflow.fault(job, "a runs-on that this check cannot read (a matrix, a group, none): "
                            "name the runner's labels")
        return True
    return any(label.lower().startswith("windows") for label in labels)


# Whether the command configures a build tree, and nothing else.
def configures(command):
    return (re.match(r"cmake ", command) and re.search(r" (-S|--preset)[ =]", command)
            and not re.search(r" (--build|--workflow|--install|--open|-E|-P)( |=|$)", command))


# A Windows step runs under pwsh, which goes on after a failed command and ends the step with the
# last one's status: so each ctest says --no-tests=error, and a command follows another only where
# it cannot succeed once that one failed (cmake --build or ctest right after a configure).
def check_windows_step(workflow, step):
    shell = step.get("shell")
    if shell not in (None, "pwsh"):
        workflow.fault(step, f"a Windows step with the shell {shell}, not pwsh, which this check "
                             "reads it for")
    commands = [line.strip() for line in script(step).split("\n") if line.strip()]
    if len(commands) > 4:
        workflow.fault(step, "a Windows step of more than four lines")
    previous = None
    for command in commands:
        if not re.match(r"(cmake|ctest)( |$)", command):
            workflow.fault(step, f"a Windows step runs something other than cmake or ctest: {command}")
        if "CMakeCache" in command:
            workflow.fault(step, f"a Windows step reads CMake's cache: {command}")
        # A comment can hide an option from the command, a subexpression or an escape runs or
        # changes something else.
        if re.search(r"#|\$\(|`", command):
            workflow.fault(step, "a Windows step's line holds pwsh's own syntax (a comment, a "
                                 f"subexpression or an escape): {command}")
        if re.search(r"[;|&]", command):
            workflow.fault(step, "a Windows step's line runs more than one command, whose "
                                 f"statuses pwsh does not join: {command}")
        if re.match(r"ctest( |$)", command) and not re.search(r" --no-tests=error( |$)", command):
            workflow.fault(step, "a ctest on a Windows step without --no-tests=error, which ends "
                                 f"with 0 where it finds no tests: {command}")
        if previous is not None and not (configures(previous) and re.match(r"(cmake --build|ctest)( |$)", command)):
            workflow.fault(step, "a Windows step runs a command after one whose failure it does not "
                                 f"share, and pwsh ends the step with the last status: {previous} -> {command}")
        previous = command


def check_windows(workflow, name, job):
    if not runs_on_windows(workflow, job):
        return
    defaults = (workflow.data.get("defaults") or {}, job.get("defaults") or {})
    for owner in defaults:
        shell = (owner.get("run") or {}).get("shell")
        if shell not in (None, "pwsh"):
            workflow.fault(job, f"the Windows job {name} runs its steps with the shell {shell}, not pwsh")
    for step in steps_of(job):
        if "run" in step:
            check_windows_step(workflow, step)


def check_pages(workflow, name, job):
    steps = steps_of(job)
    for index, step in enumerate(steps):
        if action(step) != UPLOAD_PAGES:
            continue
        path = (step.get("with") or {}).get("path")
        if path != PAGE_FOLDER:
            workflow.fault(step, f"the pages are uploaded from {path}, not from {PAGE_FOLDER}, where the page is")
        if not any(PAGE_TESTS in script(earlier) for earlier in steps[:index]):
            workflow.fault(step, f"the pages are uploaded by the job {name} before the page's "
                                 f"tests ran: {PAGE_TESTS} in a step before")


# Every string of the workflow, with the key it is the value of, the key of the mapping that holds
# it (TAG and env for env: TAG: ...) and that mapping; an item of a list counts as its list.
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
        if "${{" not in value:
            continue
        whole = re.fullmatch(r"\$\{\{[^}]*\}\}", value.strip())
        allowed = holder in ("env", "with") or (holder, key) == ("environment", "url") or key == "if"
        if not (whole and allowed):
            workflow.fault(mapping, f"an expression inside a script or as part of the value of {key}; "
                                 f"pass it through env: instead: {value.strip()}")


def triggered_by_tags(workflow):
    triggers = workflow.data.get("on")
    push = triggers.get("push") if isinstance(triggers, Mapping) else None
    return isinstance(push, Mapping) and "tags" in push


def builds(job):
    return any(BUILDS.search(script(step)) for step in steps_of(job))


# A tag that does not match the project's version must fail the run in its first minute, before
# an hour of building: a job that runs the comparing script and builds nothing, which every job
# that builds waits for.
def check_tag_version(workflow):
    if not triggered_by_tags(workflow):
        return
    checkers = [name for name, job in workflow.jobs.items()
                if any(TAG_VERSION_SCRIPT in script(step) for step in steps_of(job))]
    if not checkers:
        workflow.fault(workflow.jobs, f"a workflow run for a tag, and no job compares the tag with "
                                      f"the project's version ({TAG_VERSION_SCRIPT}) first")
        return
    for name in checkers:
        if builds(workflow.jobs[name]):
            workflow.fault(workflow.jobs[name], f"the job {name} compares the tag with the project's "
                                                "version but builds too, which takes more than its first minute")
    for name, job in workflow.jobs.items():
        if builds(job) and name not in checkers and not needs(workflow, name) & set(checkers):
            workflow.fault(job, f"the job {name} builds without waiting for the job that compares "
                                f"the tag with the project's version ({', '.join(checkers)})")


def check(workflow):
    check_expressions(workflow)
    check_tag_version(workflow)
    for name, job in workflow.jobs.items():
        check_pins(workflow, job)
        for step in steps_of(job):
            check_pins(workflow, step)
        check_token(workflow, name, job)
        check_goes_on_after_failing(workflow, name, job)
        check_windows(workflow, name, job)
        check_pages(workflow, name, job)


# The paths of the upload-artifact steps, as the forge reads a path: input (one glob a line).
def upload_paths(workflow):
    paths = []
    for job in workflow.jobs.values():
        for step in steps_of(job):
            if action(step) != "actions/upload-artifact":
                continue
            for path in str((step.get("with") or {}).get("path", "")).split("\n"):
                path = path.strip()
                if path.startswith("!") or "${{" in path:
                    workflow.fault(step, f"an upload path that this check cannot match: {path}")
                elif path:
                    paths.append(path)
    if not paths and not workflow.faults:
        workflow.fault(workflow.jobs, "no upload-artifact step with a path")
    return paths


def main(arguments):
    printing_paths = arguments[:1] == ["--upload-paths"]
    files = arguments[1:] if printing_paths else arguments
    if not files or (printing_paths and len(files) != 1):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    failed = False
    for path in files:
        try:
            workflow = Workflow(path)
        except (OSError, ValueError, yaml.YAMLError) as error:
            print(f"{path}: cannot be read as a workflow: {error}", file=sys.stderr)
            failed = True
            continue
        if printing_paths:
            print("\n".join(upload_paths(workflow)))
        else:
            check(workflow)
        for fault in workflow.faults:
            print(fault, file=sys.stderr)
        failed = failed or bool(workflow.faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
