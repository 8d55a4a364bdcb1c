#pragma once

#include "tools/bank_yaml.h"
#include "tools/imported_bank.h"

#include <yaml-cpp/yaml.h>

#include <cstdlib>

// What every reader's result must satisfy: each kept question is one the YAML
// writer writes so that yaml-cpp reads the same texts back.
inline void checkYamlReadsBack(const quizdesk::bank::ImportedBank &imported)
{
    using namespace quizdesk::bank;
    if (imported.bank.questions.empty())
        return;
    const YAML::Node root = YAML::Load(bankYaml(imported.bank, imported.categories).toStdString());
    const YAML::Node questions = root["questions"];
    if (questions.size() != imported.bank.questions.size())
        std::abort();
    auto text = [](const YAML::Node &node) {
        QString value = QString::fromStdString(node.as<std::string>());
        while (value.endsWith(QLatin1Char('\n')))
            value.chop(1);
        return value;
    };
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const Question &q = imported.bank.questions[i];
        if (text(questions[i]["question"]) != q.question || text(questions[i]["explanation"]) != q.explanation)
            std::abort();
        for (std::size_t a = 0; a < 4; ++a)
            if (text(questions[i]["answers"][a]) != q.answers[a])
                std::abort();
    }
}
