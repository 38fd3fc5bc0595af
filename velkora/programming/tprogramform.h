#pragma once

#include "velkora/core/programming/programeditor.h"
#include "velkora/exchange/exchangesources.h"

#include <functional>
#include <memory>
#include <QWidget>

class CollectorHandOver;
class ModuleTable;
class QMenu;
class QTabWidget;
class QTimer;
class TLEElement;

// What a programming window asks of the main window: its message boxes and the collector
// hand-over (null while no plug-in host provides one).
struct ProgramFormHooks {
    std::function<void(const QString &text)> errorBox;
    std::function<bool(const QString &text)> questionBox; // a Yes/No warning; true for Yes
    std::function<CollectorHandOver *()> collector;
};

// The programming window "Программирование счетчика <TYPE>": one tab per page of the meter
// type's programming layout with its governing check boxes and editors, the error frame that
// marks a refused value, and the menu "&Редактирование" that the main window shows while the
// window is active. It is the source of the main window's write command ("&Записать").
class TProgramForm : public QWidget, public ProgramSource {
    Q_OBJECT
public:
    static constexpr int kBlinkTicks = 10;

    // `modules` is the program's element module table; it must outlive the window.
    TProgramForm(QString home, ModuleTable &modules, int accessLevel, ProgramFormHooks hooks,
                 QWidget *parent = nullptr);
    ~TProgramForm() override;

    // Reads the programming layout of `type` into the window. The coded message (ERR410,
    // ERR330, Err420) when it fails; the caller then frees the window.
    std::optional<QString> openFor(const QString &type);

    ProgramEditor &editor() { return *mEditor; }
    const QString &programType() const { return mEditor->type(); }
    QMenu *editMenu() const { return mEditMenu; }
    QTabWidget *pageControl() const { return mPages; }
    QWidget *errorShape() const { return mErrorShape; }
    QTimer *errorTimer() const { return mErrorTimer; }
    // The size that shows the largest page whole, with the tabs and a child window's frame.
    QSize preferredSize() const;

    // The write of the ticked boxes: their request lines checked by their editors, the form's
    // meter type, the clock lines and what goes into the multi-value parameters. False when a
    // value was refused (the error frame marks it, its page comes to the front) or a box has no
    // address.
    bool gatherRequests(ProgramWrite &write) override;

    // The menu's commands.
    void selectEditProgramClick(bool selectAll); // "&Выделить все" / "&Отменить все"
    void saveEditProgramClick();                 // "&Сохранить результат"
    void newDcuClick(bool newTemplate); // "Передать в шаблон УСД": "новый" / "текущий"

Q_SIGNALS:
    // Values were gathered for a write to the meter.
    void requestsGathered(const QStringList &lines);

private:
    QWidget *makePage(int number, const QString &caption);
    // The checked gathering, or nothing after the error frame or the coded message.
    std::optional<ProgramEditor::Gathering> gatherChecked();
    void createEditMenu();
    void showErrorFrame(TLEElement *element, int page);
    void blink();
    QString askSaveFile();

    QString mHome;
    ProgramFormHooks mHooks;
    std::unique_ptr<ProgramEditor> mEditor;
    QTabWidget *mPages;
    QList<QWidget *> mContainers;
    QWidget *mErrorShape;
    QTimer *mErrorTimer;
    int mBlinks = 0;
    QMenu *mEditMenu = nullptr;
};
