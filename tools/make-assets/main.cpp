// make-assets: draws the whole placeholder set of pictures and sounds that the
// game reads from img/ and audio/, from the SVG templates and JSON tables in
// assets/ and the choice-button words in content/buttons.json.
//
//   make-assets --sources assets/ --labels content/buttons.json --out DIR
//
// Prints one summary line; fails with the first error it meets.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "make-assets.h"

namespace {

const char* kUsage =
    "usage: make-assets --sources DIR --labels FILE --out DIR [--only FILE]...\n"
    "  --only FILE  make only this file (a name under the out folder, such as\n"
    "               img/buttons/buttonsG1/b1.png, with its variants); may be repeated\n";

// Arguments are read as key and value pairs from index 1, so seven entries in argv give pairs at
// 1, 3 and 5. A repeated folder option replaces the earlier value, while each --only adds a name
// to the list.
bool parseArguments(int argc, char** argv, assets::Folders& folders, std::vector<std::string>& only) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key == "--sources") folders.sources = argv[i + 1];
        else if (key == "--labels") folders.labels = argv[i + 1];
        else if (key == "--out") folders.out = argv[i + 1];
        else if (key == "--only") only.emplace_back(argv[i + 1]);
        else return false;
    }
    // The loop stops before a last key that has no value; the odd count required here rejects it.
    // With argc 8 the eighth entry is never looked at, but 8 % 2 is 0 and the usage text is shown.
    return argc % 2 == 1 && !folders.sources.empty() && !folders.labels.empty() && !folders.out.empty();
}

// Runs the jobs on every core, biggest first; the first failure stops the others
// from starting and is the one reported.
std::string runJobs(std::vector<assets::Job>& jobs) {
    // Sorting must be finished before the threads start: from then on the workers index the vector
    // without a lock.
    std::sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.weight > b.weight; });
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    std::string error;
    auto worker = [&] {
        // The flag is looked at only between jobs, so a job already running when another fails
        // still runs to its end.
        while (!failed) {
            // The atomic increment hands each index to one worker only. The counter runs past the
            // end, once for each worker that finds no job left.
            size_t i = next++;
            if (i >= jobs.size()) return;
            try {
                jobs[i].run();
            } catch (const std::exception& e) {
                std::lock_guard lock(errorLock);
                // exchange returns the old value, so only the first failure writes the text and
                // later ones are dropped.
                if (!failed.exchange(true)) error = jobs[i].what + ": " + e.what();
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, so 0 becomes 1, 8 stays 8 and
    // 32 is cut to 16.
    unsigned cores = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < cores; ++i) threads.emplace_back(worker);
    // The workers hold references to this function's locals, so all must end before it returns;
    // after that the error text can be read without the lock.
    for (auto& t : threads) t.join();
    return error;
}

} // namespace

int main(int argc, char** argv) {
    using namespace assets;
    auto started = std::chrono::steady_clock::now();
    // Jobs keep a reference to this context, so it has to outlive them; the summary reads its
    // tally at the end.
    Context ctx;
    std::vector<std::string> only;
    if (!parseArguments(argc, argv, ctx.folders, only)) {
        std::cerr << kUsage;
        return 2;
    }
    // IMG_Init returns the set of formats that are ready, so both bits are compared; a nonzero
    // result could mean just one of them.
    if (SDL_Init(0) != 0 || (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG)) !=
                                (IMG_INIT_PNG | IMG_INIT_JPG)) {
        std::cerr << "make-assets: SDL_image cannot write PNG and JPEG: " << SDL_GetError() << "\n";
        return 1;
    }
    std::string error;
    try {
        startFonts();
        ctx.table = readJson(ctx.folders.sources / "pictures.json");
        std::vector<Job> jobs;
        // These calls only queue work. The paper jobs, for example, build their SVG text here but
        // render and save inside run.
        addPictureJobs(ctx, jobs);
        addChoiceJobs(ctx, jobs);
        addPortraitJobs(ctx, jobs);
        addPaperJobs(ctx, jobs);
        addSoundJobs(ctx, jobs);
        if (!only.empty()) {
            // A job is named by the file it makes (the sheets' by each variant).
            std::erase_if(jobs, [&](const Job& job) {
                // A plain name also keeps its @2x job: img/animation/fullSprite.png matches both
                // sheet jobs, whereas naming the @2x file keeps that one alone.
                return std::none_of(only.begin(), only.end(), [&](const std::string& name) {
                    return job.what == name || job.what == variantName(name, 2).string();
                });
            });
            if (jobs.empty()) throw AssetError("--only names no file that is made");
        }
        // Job failures come back as text and setup failures as exceptions; both end in the same
        // string, so the shutdown below runs either way.
        error = runJobs(jobs);
    } catch (const std::exception& e) {
        error = e.what();
    }
    stopFonts();
    IMG_Quit();
    SDL_Quit();
    if (!error.empty()) {
        std::cerr << "make-assets: " << error << "\n";
        return 1;
    }

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::string notes;
    if (int n = ctx.tally.neutralLabels)
        notes += ", neutral words on " + std::to_string(n) + (n == 1 ? " choice button" : " choice buttons") +
                 " missing from " + ctx.folders.labels.filename().string();
    if (ctx.tally.smallLabels) notes += ", " + std::to_string(ctx.tally.smallLabels.load()) +
                                        " labels set below their smallest size";
    // The warnings are read without their mutex because every worker has been joined by now.
    for (const auto& w : ctx.tally.warnings) notes += "; " + w;
    std::printf("make-assets: %d pictures (%d files) and %d sounds in %s in %.1f s%s\n", ctx.tally.pictures.load(),
                ctx.tally.files.load(), ctx.tally.sounds.load(), ctx.folders.out.string().c_str(), seconds,
                notes.c_str());
    return 0;
}
