// Lends the bytes of a buffer to the text node made from them last, so that
// the node keeps no copy of its own while the lender leaves them as they
// are.  The lender recalls the loan before it writes over the bytes: the
// node, if it is still there, takes a copy then.
#pragma once

class XAbstractTextNode;

class TextLoan {
 public:
  TextLoan() = default;
  ~TextLoan() { end(); }
  TextLoan(const TextLoan &) = delete;
  TextLoan &operator=(const TextLoan &) = delete;

  void recall() {
    if (borrower_ != nullptr) recallFromBorrower();
  }
  // The recall of a lender that goes away: never throws.
  void end() noexcept;

 private:
  friend class XAbstractTextNode;
  void recallFromBorrower();

  XAbstractTextNode *borrower_ = nullptr;
};
