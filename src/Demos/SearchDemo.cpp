/*
 * Builds a search corpus from the running applications and their simulated windows, runs queries
 * through WFSearch and prints the grouped, scored results. It also shows case and diacritic
 * folding, the empty query, a choice remembered in an on-disk store and read back by a fresh
 * WFSearch, and a key hint for each item. The corpus is built once and reused for every query,
 * including the queries made after the restart.
 */
#include "Demos/SearchDemo.h"

#include "Platform/Foundation/Text.h"
#include "Platform/UI/RunningApplication.h"
#include "Switching/WFSearch.h"
#include "Workspace/Base/WAXWindowElement.h"
#include "Workspace/Items/WFSOtherProcessWindowItem.h"
#include "Workspace/Items/WFSProcessItem.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

struct SearchCorpus {
    std::vector<WFSProcessItemRef> processes; // keep the windows' applications alive
    std::vector<WFSItemRef> items;            // applications, each followed by its windows
};

// Makes a process item for each running application and an open window item for each of its
// simulated windows; the windows are set as both the process's windows and its tracked windows.
SearchCorpus makeCorpus(plat::sim::Desktop& desktop)
{
    SearchCorpus corpus;
    for (const auto& running : plat::ui::RunningApplicationService::shared()->runningApplications()) {
        auto process = WFSProcessItem::create(running);
        corpus.items.push_back(process);
        std::vector<WFSWindowItemRef> windows;
        for (const auto& info : desktop.windows(running->processIdentifier())) {
            auto element = std::make_shared<WAXWindowElement>(desktop.elementRef(info.element));
            auto window = WFSOtherProcessWindowItem::create(process, element);
            window->setTitle(info.title);
            window->setOpen(true);
            windows.push_back(window);
            corpus.items.push_back(window);
        }
        process->setWindows(windows);
        process->setTrackedWindows(windows);
        corpus.processes.push_back(process);
    }
    return corpus;
}

void printResults(const WFSearch& search, const std::string& query)
{
    std::printf("  \"%s\":\n", query.c_str());
    for (const auto& group : search.resultGroups()) {
        std::printf("    %s\n", group->title().c_str());
        for (const auto& item : group->items()) {
            // An item with no result object prints a blank score column.
            auto result = search.resultForItem(item);
            std::printf("      %6s  %-9s %s\n", result ? std::to_string(result->score()).c_str() : "",
                        item->applicationName().c_str(), item->title().c_str());
        }
    }
}

// The title with the characters the query matched in brackets.
std::string highlightedTitle(const WFSearchResult& result)
{
    const std::string title = result.item()->title();
    const auto ranges = result.itemTitleMatchRanges();
    std::string shown;
    for (const auto& character : plat::text::composedCharacters(title)) {
        // A character is bracketed only when its range equals a match range exactly, so a match
        // range covering several characters brackets none of them; walking composed characters
        // keeps a multi-code-point letter whole.
        const bool matched = std::find(ranges.begin(), ranges.end(), character.range) != ranges.end();
        shown += matched ? "[" + character.text + "]" : character.text;
    }
    return shown;
}

} // namespace

void runSearchDemo(plat::sim::Desktop& desktop, const std::string& outputFolder)
{
    SearchCorpus corpus = makeCorpus(desktop);
    auto configuration = WFSearch::defaultRealmConfiguration();
    configuration.path = (std::filesystem::path(outputFolder) / "search-choices.realm").string();
    std::error_code ignored;
    // Removes the store file and both of its companion files, so each run starts with no
    // remembered choices.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(configuration.path + suffix, ignored);

    auto search = std::make_unique<WFSearch>(configuration);
    // The same limit is set again on the instance created after the restart, so both instances run
    // with the same setting.
    search->setShortcutMaxLength(2);
    std::printf("\nFast Search over %zu items (score, application, title):\n", corpus.items.size());
    for (const std::string query : {"re", "mail", "sfr", "xyzzy"}) {
        search->setQuery(query, corpus.items);
        printResults(*search, query);
    }

    // Case and accents fold away; full-width letters are other characters.
    std::printf("\nEqual ignoring case and diacritics, and nothing else:\n");
    for (const std::string query : {"R\u00c9L\u00c9ASE", "\uff52\uff45\uff4c\uff45\uff41\uff53\uff45"}) {
        search->setQuery(query, corpus.items);
        // The count is printed first, then each result's title with its matched characters marked.
        std::printf("  \"%s\": %zu result(s)", query.c_str(), search->results().size());
        for (const auto& result : search->results())
            std::printf("  %s", highlightedTitle(*result).c_str());
        std::printf("\n");
    }
    // The empty query still yields groups; only the first one is printed, with its size.
    search->setQuery("", corpus.items);
    std::printf("  \"\": one group \"%s\" of %zu items\n", search->resultGroups().front()->title().c_str(),
                search->resultGroups().front()->items().size());

    // Choose "Release Notes" for "re", then type "r" again and, after a restart, "re".
    WFSItemRef releaseNotes;
    // If several items share the title, the last one is kept.
    for (const auto& item : corpus.items) {
        if (item->title() == "Release Notes")
            releaseNotes = item;
    }
    if (!releaseNotes)
        return;
    // Records that this item was chosen for the query "re".
    search->didActivateItem(releaseNotes, "re");
    std::printf("\nAfter choosing \"Release Notes\" for \"re\":\n");
    search->setQuery("r", corpus.items);
    printResults(*search, "r");
    // A new instance over the same configuration shows that the choice comes back from the store
    // file rather than from memory.
    search = std::make_unique<WFSearch>(configuration);
    search->setShortcutMaxLength(2);
    std::printf("After a restart, from %s:\n", std::filesystem::path(configuration.path).filename().c_str());
    search->setQuery("re", corpus.items);
    printResults(*search, "re");

    std::printf("\nKey hints (remembered or proposed):\n");
    for (const auto& item : corpus.items) {
        // A remembered query takes precedence over a proposed one; an item with neither prints
        // "-".
        auto hint = search->mappedQueryForItem(item);
        if (!hint)
            hint = search->potentialQueryForItem(item);
        std::printf("  %-4s %-9s %s\n", hint.value_or("-").c_str(), item->applicationName().c_str(),
                    item->title().c_str());
    }
}
