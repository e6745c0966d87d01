# Usage: awk -f .ci/pages-deploy.awk WORKFLOW...
# The forge's pages are published by one job that runs none of the project's code: a job that may
# write the pages or ask for an identity token (pages: write, id-token: write) may have no step but
# the deploy action. And what is published is the folder that the web preset builds, where the page
# is index.html: build/web/page, which .ci/run's web-build pass checks. Reports each fault and fails
# if there is one. .ci/run also feeds it the small workflows of .ci/fixtures/pages-deploy, which it
# must refuse, each for the reason its first line names.
function fail(message) {
    printf "%s:%d: %s\n", FILENAME, FNR, message > "/dev/stderr"
    failed = 1
}
function end_step() {
    if (step_open && !step_deploys) {
        other_steps++
    }
    step_open = 0
    step_deploys = 0
}
# Called at the next job or file: the job's own file and line go into the report.
function end_job() {
    end_step()
    if (job != "" && publishes && other_steps > 0) {
        printf "%s:%d: the job %s may publish the pages but also runs %d step(s) besides the " \
               "deploy action\n", job_file, job_line, job, other_steps > "/dev/stderr"
        failed = 1
    }
    job = ""
    publishes = 0
    other_steps = 0
}
FNR == 1 {
    end_job()
    in_jobs = 0
    in_upload = 0
}
/^jobs:/ {
    in_jobs = 1
    next
}
in_jobs && /^  [A-Za-z0-9_-]+:/ {
    end_job()
    job = $1
    sub(/:$/, "", job)
    job_file = FILENAME
    job_line = FNR
    next
}
/^ +(pages|id-token): *write/ {
    publishes = 1
}
/^ +- / && job != "" {
    end_step()
    step_open = 1
    in_upload = 0
}
/^[ -]+uses:/ && step_open {
    if ($0 ~ /uses: *actions\/deploy-pages@/) {
        step_deploys = 1
    }
    if ($0 ~ /uses: *actions\/upload-pages-artifact@/) {
        in_upload = 1
    }
}
in_upload && /^ +path:/ {
    path = $0
    sub(/^ +path: */, "", path)
    if (path != "build/web/page") {
        fail("the pages are uploaded from " path ", not from build/web/page, where the page is")
    }
}
END {
    end_job()
    exit failed
}
