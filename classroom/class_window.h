#pragma once

#include "classroom/pg_client.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Class Server: where this seat sends its attempts. Test Connection and the
// keyring answer through the event loop; the window never waits on them.
class ClassWindow : public QDialog {
    Q_OBJECT
public:
    explicit ClassWindow(QWidget *parent = nullptr);

    // Puts the cursor in Password, for a run in which no keyring keeps it.
    void askForPassword();
    QString statusText() const;

private:
    quizdesk::classroom::ServerSettings fields() const;
    // A sentence for what is missing or wrong in the fields; empty when fine.
    QString fieldProblem() const;
    void testConnection();
    void save();
    void disconnectSeat();
    void followTls();
    void chooseCaFile();
    void setStatus(const QString &text, bool warning);
    void setBusy(bool busy);

    QLineEdit *m_server, *m_database, *m_user, *m_password, *m_caFile;
    QSpinBox *m_port;
    QCheckBox *m_useTls;
    QLabel *m_tlsWarning, *m_status;
    QPushButton *m_test, *m_save, *m_disconnect, *m_browse;
};

namespace quizdesk::classroom {

// At start: the settings in force and the keyring's password go to the
// sender, which sends what waits. Nothing here waits for the network.
void startClassSending();

} // namespace quizdesk::classroom
