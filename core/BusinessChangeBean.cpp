/*
 * Registers BusinessChangeBean's four text fields with the record machinery.
 */
#include "BusinessChangeBean.h"

MORVALINE_RECORD_IMPL(BusinessChangeBean, BaseBean, BUSINESSCHANGEBEAN_FIELDS)
