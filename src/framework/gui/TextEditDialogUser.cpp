#include "framework/gui/TextEditDialogUser.h"

TextEditDialogUser::TextEditDialogUser() : mProxy(nullptr) {}

TextEditDialogUser::~TextEditDialogUser() {
    if (mProxy != nullptr) mProxy->mUser = nullptr;
}

bool TextEditDialogUser::CanEdit(const std::string&) { return true; }

TextEditDialogUserProxy::TextEditDialogUserProxy(TextEditDialogUser* user) : mUser(user) {
    if (mUser == nullptr) return;
    // Only one proxy knows the user; an older one would otherwise keep a pointer that
    // dangles once the user is destroyed.
    if (mUser->mProxy != nullptr) mUser->mProxy->mUser = nullptr;
    mUser->mProxy = this;
}

TextEditDialogUserProxy::~TextEditDialogUserProxy() {
    if (mUser != nullptr && mUser->mProxy == this) mUser->mProxy = nullptr;
}

bool TextEditDialogUserProxy::CanEdit(const std::string& text) { return mUser != nullptr && mUser->CanEdit(text); }

void TextEditDialogUserProxy::EditFinished(const std::string* text) {
    if (mUser != nullptr) mUser->EditFinished(text);
}
