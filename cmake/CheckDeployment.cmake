# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DKIVORA_DEPLOYMENT=<file> -P CheckDeployment.cmake: the configure-time check on its own.
include("${CMAKE_CURRENT_LIST_DIR}/DeploymentSettings.cmake")
kivora_check_deployment("${KIVORA_DEPLOYMENT}")
