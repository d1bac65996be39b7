#pragma once
// What the quiz runner hands to the learning-management reporter above it: the counts of the last
// quiz. The reporter implements this beside its engine base.
class QuizScoreReceiver {
public:
    virtual ~QuizScoreReceiver() = default;
    virtual void SetQuizCounts(int questions, int right) = 0;
};
