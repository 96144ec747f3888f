/*
 * Checks the WFGestureRecognizer state machine through its public setters. A table of cases walks
 * a fresh recognizer along a path of states, requests one more state and compares the state it
 * ends in. A second test covers the starting flags and how turning the recognizer off and on again
 * affects a gesture already in progress.
 */
#include "Input/WFGestureRecognizer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using State = WFGestureRecognizerState;

// Walks a fresh recognizer along `path`, then asks for `to`.
State stateAfter(std::initializer_list<State> path, State to)
{
    // A new recognizer starts in Possible, which the rows with an empty path rely on.
    WFGestureRecognizer recognizer;
    for (State step : path)
        recognizer.setState(step);
    // Only the state after this last request is returned, so each row tests a single move from
    // where the path left off.
    recognizer.setState(to);
    return recognizer.state();
}

TEST(WFGestureRecognizer, MakesOnlyTheMovesOfItsStateTableAndResetsWhenAGestureIsOver)
{
    struct Case {
        std::initializer_list<State> path;
        State to, expected;
    };
    // Each row reads: path walked first, state requested, state expected. Ended or Cancelled from
    // Began or Changed lands on Possible because a finished gesture resets. A move the table does
    // not allow, such as Failed from Began, keeps the current state.
    const Case cases[] = {
        // From possible: only began sticks; ended and failed pass straight back.
        {{}, State::Began, State::Began},
        {{}, State::Ended, State::Possible},
        {{}, State::Failed, State::Possible},
        {{}, State::Changed, State::Possible},
        {{}, State::Cancelled, State::Possible},
        // From began.
        {{State::Began}, State::Changed, State::Changed},
        {{State::Began}, State::Cancelled, State::Possible},
        {{State::Began}, State::Ended, State::Possible},
        {{State::Began}, State::Began, State::Began},
        {{State::Began}, State::Failed, State::Began},
        {{State::Began}, State::Possible, State::Began},
        // From changed.
        {{State::Began, State::Changed}, State::Changed, State::Changed},
        {{State::Began, State::Changed}, State::Cancelled, State::Possible},
        {{State::Began, State::Changed}, State::Ended, State::Possible},
        {{State::Began, State::Changed}, State::Began, State::Changed},
        {{State::Began, State::Changed}, State::Failed, State::Changed},
        {{State::Began, State::Changed}, State::Possible, State::Changed},
    };
    for (const auto& c : cases) {
        // The path is printed as the enum's integer values so that a failing row can be
        // identified; an empty path prints nothing before "then".
        std::string path;
        for (State step : c.path)
            path += std::to_string(static_cast<int>(step)) + " ";
        EXPECT_EQ(stateAfter(c.path, c.to), c.expected)
            << "path " << path << "then " << static_cast<int>(c.to);
    }
}

TEST(WFGestureRecognizer, StartsDisabledWithAPalmThresholdOfOneAndReEnablingStartsClean)
{
    WFGestureRecognizer recognizer;
    EXPECT_FALSE(recognizer.enabled());
    EXPECT_DOUBLE_EQ(recognizer.palmRejectionThreshold(), 1.0);

    // Without a trackpad the flag is still kept.
    recognizer.setEnabled(true);
    EXPECT_TRUE(recognizer.enabled());
    recognizer.setState(State::Began);
    recognizer.setEnabled(true); // already on: nothing changes
    EXPECT_EQ(recognizer.state(), State::Began);
    recognizer.setEnabled(false);
    EXPECT_EQ(recognizer.state(), State::Began);
    // Only turning the recognizer on from off resets it to Possible; the repeated enable and the
    // disable above both left Began in place.
    recognizer.setEnabled(true);
    EXPECT_EQ(recognizer.state(), State::Possible);
}

} // namespace
