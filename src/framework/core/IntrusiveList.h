#pragma once
// Helpers for the framework's intrusive singly linked lists (message classes,
// subscriptions, queued messages, timers). A record type has a `next` member;
// a list is a pointer to its first record. The helpers never allocate or free.

namespace IntrusiveList {

template <typename Record>
void PushFront(Record*& head, Record* record) {
    record->next = head;
    head = record;
}

// Appends at the end; the record's link is cleared first.
template <typename Record>
void Append(Record*& head, Record* record) {
    record->next = nullptr;
    Record** link = &head;
    while (*link != nullptr) {
        link = &(*link)->next;
    }
    *link = record;
}

// Unlinks the record (searched from the head). False when it is not in the list.
template <typename Record>
bool Unlink(Record*& head, const Record* record) {
    for (Record** link = &head; *link != nullptr; link = &(*link)->next) {
        if (*link == record) {
            *link = record->next;
            return true;
        }
    }
    return false;
}

template <typename Record>
bool Contains(const Record* head, const Record* record) {
    for (const Record* r = head; r != nullptr; r = r->next) {
        if (r == record) {
            return true;
        }
    }
    return false;
}

}  // namespace IntrusiveList
