#pragma once

#include <QString>
#include <QStringList>

// The exchange state: which operation runs (or ran last) and what it has gathered so far.
struct ExchangeState {
    enum class Operation {
        None = 0,
        PortSearch = 1,
        FullRead = 2,
        Programming = 3,
        SelectiveRead = 4,
        QuickRead = 5,
        Information = 6,
    };

    Operation operation = Operation::None;
    bool running = false;    // an exchange is under way: no other may start
    bool fromPlugin = false; // the running exchange was started by a plug-in
    QString signOnType;      // the meter type of the last sign-on answer
    qint64 received = 0;     // bytes received in the current exchange
    qint64 transmitted = 0;  // bytes sent in the current exchange
    QStringList failures;    // failure lines of the last completed list sequence
    QString selectionName;   // configuration name of the running selective read
    int writeCount = 0;      // data sets sent by the running programming
    QStringList writeLines;  // the request lines of the last programming, as written
    QStringList clockLines;  // those of them that carry the computer's clock
    QString writeType;       // the meter type they were gathered for; empty: not checked
    QStringList quickList;   // line 0 the configuration name, then frames, then answers
    int quickIndex = 0;
    QStringList quickResult; // the answer lines of the last quick read, as a list read gives them
    QString infoMeterType;
    QStringList infoList; // the six INFO requests, each replaced by its answer
    int infoIndex = -1;
    QString collectorBlock;          // the block of the running collector write, by name
    bool collectorBlockSent = false; // its data frame went on the line
};
