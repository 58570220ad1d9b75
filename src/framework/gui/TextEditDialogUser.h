#pragma once
// The receiver of an in-place text editor's outcome, and the proxy that the editor holds
// instead of the receiver, so that a receiver destroyed while its editor is open is never
// called.
//
// GUI thread only. The editor owns the proxy; the user owns neither. A user and its
// current proxy know each other: whichever goes first clears the other's pointer.

#include <string>

class TextEditDialogUserProxy;

class TextEditDialogUser {
public:
    TextEditDialogUser();
    TextEditDialogUser(const TextEditDialogUser&) = delete;
    TextEditDialogUser& operator=(const TextEditDialogUser&) = delete;
    // Detaches the proxy standing for this user, if any.
    virtual ~TextEditDialogUser();

    virtual bool CanEdit(const std::string& text);
    // text is the edited text, or null when the edit was cancelled.
    virtual void EditFinished(const std::string* text) = 0;

    TextEditDialogUserProxy* GetProxy() const { return mProxy; }

private:
    friend class TextEditDialogUserProxy;
    TextEditDialogUserProxy* mProxy;
};

class TextEditDialogUserProxy : public TextEditDialogUser {
public:
    // Becomes the user's proxy; an earlier proxy of the same user is detached from it.
    explicit TextEditDialogUserProxy(TextEditDialogUser* user);
    ~TextEditDialogUserProxy() override;

    // Forwarded to the user; false / nothing once the user is gone.
    bool CanEdit(const std::string& text) override;
    void EditFinished(const std::string* text) override;

    TextEditDialogUser* GetUser() const { return mUser; }

private:
    friend class TextEditDialogUser;
    TextEditDialogUser* mUser;
};
