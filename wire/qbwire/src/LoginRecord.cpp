#include "LoginRecord.h"

namespace qebo::qbwire {

LoginRecord& LoginRecord::Get() {
  static LoginRecord record;
  return record;
}

}  // namespace qebo::qbwire
